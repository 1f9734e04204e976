// The "Comentário" column beside the text (wide layout): one commentary's entries on the
// chapter, in verse order, following the chapter and the reader's scrolling. The entry on the
// first verse in view comes to the top of the column.
import { useEffect, useRef } from 'react';

import { call } from '../bridge/methods';
import type { CommentaryEntry, CommentaryInfo } from '../bridge/types/commentary';
import { EmptyState, InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import { readChapter, useChapterCommentary } from './chapterCommentary';
import type { CommentaryColumnState } from './columnState';
import { EntryView } from './EntryView';

// The verse whose row is the first below the reader's sticky head; null while the chapter's
// first verse is in view (the column then stays at its top).
function firstVerseInView(top: number): number | null {
  const rows = document.querySelectorAll<HTMLElement>('.desk-reader [data-verse]');
  for (let i = 0; i < rows.length; i++)
    if (rows[i].getBoundingClientRect().bottom > top) return i === 0 ? null : Number(rows[i].dataset.verse);
  return null;
}

// The first entry on that verse, else the last one starting before it.
function entryFor(entries: CommentaryEntry[], verse: number): number | null {
  const on = entries.find((e) => e.verseStart > 0 && e.verseStart <= verse && verse <= e.verseEnd);
  if (on) return on.id;
  const before = entries.filter((e) => e.verseStart > 0 && e.verseStart <= verse).pop();
  return before?.id ?? null;
}

// Entries away from the view keep an estimated height until they are drawn: the place of the
// target is read again after each scroll until it stays put.
function settle(column: HTMLElement, target: HTMLElement, frames: number, still = 0) {
  const delta = target.getBoundingClientRect().top - column.getBoundingClientRect().top;
  const moved = Math.abs(delta) >= 2;
  if (moved) column.scrollTop += delta;
  const quiet = moved ? 0 : still + 1;
  if (quiet < 3 && frames > 0) requestAnimationFrame(() => settle(column, target, frames - 1, quiet));
}

function useFollowScroll(column: React.RefObject<HTMLElement | null>, entries: CommentaryEntry[] | null) {
  useEffect(() => {
    const el = column.current;
    if (!el || !entries || entries.length === 0) return;
    let frame = 0;
    let last: number | null = null;
    const follow = () => {
      frame = 0;
      const verse = firstVerseInView(el.getBoundingClientRect().top);
      if (verse === null) {
        if (last !== null) el.scrollTop = 0;
        last = null;
        return;
      }
      const id = entryFor(entries, verse);
      if (id === null || id === last) return;
      last = id;
      const target = el.querySelector<HTMLElement>(`[data-entry="${id}"]`);
      if (target) settle(el, target, 30);
    };
    const onScroll = () => {
      if (!frame) frame = requestAnimationFrame(follow);
    };
    window.addEventListener('scroll', onScroll, { passive: true });
    return () => {
      window.removeEventListener('scroll', onScroll);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [column, entries]);
}

export function CommentaryColumn(props: { book: number; chapter: number; state: CommentaryColumnState; onOpen: (ref: string) => void }) {
  const { book, chapter, state } = props;
  const load = useChapterCommentary(book, chapter, state.id);
  const column = useRef<HTMLElement>(null);
  const result = load.status === 'ok' ? load.value : null;
  const entries = result?.ok ? result.entries : null;
  useFollowScroll(column, entries);
  useEffect(() => {
    if (column.current) column.current.scrollTop = 0;
  }, [book, chapter]);
  // The next chapter is read ahead, so that a chapter turn shows its entries with the text.
  const loaded = result?.ok === true;
  useEffect(() => {
    if (loaded) void readChapter(book, chapter + 1, state.id).catch(() => undefined);
  }, [loaded, book, chapter, state.id]);

  return (
    <aside className="cm-column" aria-label="Comentário" ref={column}>
      <CommentaryHead shown={result?.ok ? result.commentary : null} state={state} />
      {load.status === 'loading' ? (
        <Loading />
      ) : result && !result.ok && result.code === 'no-data' ? (
        <EmptyState title="Nenhum comentário instalado." text={result.message?.replace(/^Nenhum comentário instalado\.\s*/, '')} />
      ) : !result?.ok ? (
        <InlineError
          error={load.status === 'error' ? load.error : new Error(result && !result.ok ? (result.message ?? '') : '')}
          fallback="Não foi possível carregar o comentário."
          onRetry={load.reload}
        />
      ) : (
        <>
          <p className="cm-credit">
            {result.commentary.license}
            {result.commentary.attribution ? ` · ${result.commentary.attribution}` : ''}
          </p>
          {result.entries.length === 0 && <p className="vt-hint">Este comentário não trata deste capítulo.</p>}
          {result.entries.map((e) => (
            <div key={e.id} data-entry={e.id}>
              <EntryView entry={e} lang={result.commentary.lang} onOpen={props.onOpen} />
            </div>
          ))}
        </>
      )}
    </aside>
  );
}

// The reader's control that shows or hides the column (or, narrow, the entries below the verses).
export function CommentaryToggle({ state, below = false }: { state: CommentaryColumnState; below?: boolean }) {
  return (
    <button
      type="button"
      className="chip"
      aria-pressed={state.shown}
      title={below ? 'Mostrar um comentário abaixo de cada versículo' : 'Mostrar um comentário ao lado do texto'}
      onClick={() => (state.shown ? state.hide() : state.show(state.id))}
    >
      Comentário
    </button>
  );
}

// The head of a commentary's column or bar: a chooser of the installed commentaries when there are
// several (else the name of the one shown) and the close button.
export function CommentaryHead({ shown, state }: { shown: CommentaryInfo | null; state: CommentaryColumnState }) {
  const list = useAsync(() => call('listCommentaries'), []);
  const commentaries = list.status === 'ok' ? list.value.commentaries : [];
  return (
    <header className="cm-column-head">
      {commentaries.length > 1 && shown ? (
        <select aria-label="Escolher o comentário" value={shown.id} onChange={(e) => state.show(e.target.value)}>
          {commentaries.map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
        </select>
      ) : (
        <strong>{shown ? shown.name : 'Comentário'}</strong>
      )}
      <button type="button" className="icon-button" aria-label="Fechar o comentário" onClick={state.hide}>
        ×
      </button>
    </header>
  );
}
