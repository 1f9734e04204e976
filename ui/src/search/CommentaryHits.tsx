// The search page's "Comentários" tab: the commentary entries that hold the query, across the
// installed commentaries or in one of them, each opening its verse in the reader.
import { useState } from 'react';

import { call } from '../bridge/methods';
import type { CommentaryHit, CommentaryInfo } from '../bridge/types/commentary';
import type { SnippetSegment } from '../bridge/types/text';
import { Snippet } from '../common/Snippet';
import { InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import { SearchNotice } from './SearchNotice';

export interface CommentarySearch {
  commentaries: CommentaryInfo[];
  hits: CommentaryHit[];
  segments: SnippetSegment[][];
}

async function searchCommentaries(q: string, id: string | null): Promise<CommentarySearch> {
  const [{ commentaries }, { hits }] = await Promise.all([
    call('listCommentaries'),
    id ? call('searchCommentary', q, id) : call('searchCommentary', q),
  ]);
  const segments = await call(
    'text.splitSnippets',
    hits.map((h) => h.snippet),
  );
  return { commentaries, hits, segments };
}

// The hits in the chosen commentary (null: across all); `all`, when given, answers for null.
export function useCommentarySearch(q: string, id: string | null, all?: CommentarySearch) {
  return useAsync(
    () => searchCommentaries(q, id),
    [q, id],
    () => (id === null ? all : undefined),
  );
}

export function CommentaryHits(props: { q: string; all: CommentarySearch; onOpen: (hit: CommentaryHit) => void }) {
  const [id, setId] = useState<string | null>(null);
  const load = useCommentarySearch(props.q, id, props.all);
  if (load.status === 'error')
    return <InlineError error={load.error} fallback="A busca nos comentários não deu certo." onRetry={load.reload} />;
  if (load.status !== 'ok') return <Loading lines={4} />;
  const { commentaries, hits, segments } = load.value;
  return (
    <div className="commentary-hits">
      {commentaries.length > 1 && (
        <div className="chip-row" role="group" aria-label="Comentários">
          <button type="button" className="chip" aria-pressed={id === null} onClick={() => setId(null)}>
            Todos
          </button>
          {commentaries.map((c) => (
            <button key={c.id} type="button" className="chip" aria-pressed={id === c.id} onClick={() => setId(id === c.id ? null : c.id)}>
              {c.name}
            </button>
          ))}
        </div>
      )}
      {hits.length === 0 ? (
        <SearchNotice query={props.q} failed={false} onRetry={() => undefined} />
      ) : (
        <ol className="note-hits" aria-label="Comentários encontrados">
          {hits.map((h, i) => (
            <li key={`${h.commentary}:${h.id}`}>
              <button type="button" className="hit-row" onClick={() => props.onOpen(h)}>
                <span className="hit-row-ref">
                  {h.ref}
                  <span className="muted"> · {h.commentaryName}</span>
                </span>
                <Snippet className="hit-row-text" segments={segments[i]} />
              </button>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}
