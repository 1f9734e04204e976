// The commentary in the narrow study layout: a bar naming the commentary (a chooser when several
// are installed) above the text, the entries on the whole chapter under it, and each entry below
// the verse it starts on. A long entry waits folded under its place, so the chapter stays readable.
import { useCallback, useMemo } from 'react';

import type { CommentaryEntry, CommentaryInfo } from '../bridge/types/commentary';
import { InlineError, Loading } from '../common/states';
import { entriesByVerse, useChapterCommentary } from './chapterCommentary';
import { CommentaryHead } from './CommentaryColumn';
import type { CommentaryColumnState } from './columnState';
import { EntryView } from './EntryView';

const LONG = 700;
const lengthOf = (e: CommentaryEntry) => e.blocks.reduce((n, b) => n + b.spans.reduce((m, s) => m + s.text.length, 0), 0);

function Entries(props: { entries: CommentaryEntry[]; commentary: CommentaryInfo; onOpen: (ref: string) => void }) {
  return (
    <>
      {props.entries.map((e) =>
        lengthOf(e) > LONG ? (
          <details key={e.id} className="cm-below-fold">
            <summary>
              {e.ref}
              {e.title ? ` · ${e.title}` : ''} <span className="muted">· {props.commentary.name}</span>
            </summary>
            <EntryView entry={e} lang={props.commentary.lang} onOpen={props.onOpen} />
          </details>
        ) : (
          <EntryView key={e.id} entry={e} lang={props.commentary.lang} onOpen={props.onOpen} />
        ),
      )}
    </>
  );
}

// The bar, then the verses as `children` draws them with `below(verse)` after each verse row.
export function CommentaryBelow(props: {
  book: number;
  chapter: number;
  verses: number[];
  state: CommentaryColumnState;
  onOpen: (ref: string) => void;
  children: (below: (verse: number) => React.ReactNode) => React.ReactNode;
}) {
  const { book, chapter, verses, state, onOpen } = props;
  const load = useChapterCommentary(book, chapter, state.id);
  const result = load.status === 'ok' && load.value.ok ? load.value : null;
  const byVerse = useMemo(() => (result ? entriesByVerse(result.entries, verses) : null), [result, verses]);
  const below = useCallback(
    (verse: number) => {
      const entries = verse > 0 ? byVerse?.get(verse) : undefined;
      if (!entries || !result) return null;
      return (
        <li className="cm-below" aria-label={`Comentário sobre o versículo ${verse}`}>
          <Entries entries={entries} commentary={result.commentary} onOpen={onOpen} />
        </li>
      );
    },
    [byVerse, result, onOpen],
  );

  const failure = load.status === 'ok' && !load.value.ok ? load.value : null;
  const chapterWide = byVerse?.get(0);
  return (
    <>
      <section className="cm-below-bar" aria-label="Comentário">
        <CommentaryHead shown={result ? result.commentary : null} state={state} />
        {load.status === 'loading' ? (
          <Loading />
        ) : load.status === 'error' || (failure && failure.code !== 'no-data') ? (
          <InlineError
            error={load.status === 'error' ? load.error : new Error(failure?.message ?? '')}
            fallback="Não foi possível carregar o comentário."
            onRetry={load.reload}
          />
        ) : failure ? (
          <p className="vt-hint">{failure.message}</p>
        ) : result ? (
          <>
            <p className="cm-credit">
              {result.commentary.license}
              {result.commentary.attribution ? ` · ${result.commentary.attribution}` : ''}
            </p>
            {result.entries.length === 0 && <p className="vt-hint">Este comentário não trata deste capítulo.</p>}
            {chapterWide && <Entries entries={chapterWide} commentary={result.commentary} onOpen={onOpen} />}
          </>
        ) : null}
      </section>
      {props.children(below)}
    </>
  );
}
