// The "Notas" page: every note and sermon record, newest change first, with search and kind
// filters. Only the rows in view are drawn, so long lists stay quick.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { EmptyState, InlineError, Loading } from '../common/states';
import type { Location } from '../shell/location';
import { KindIcon } from './KindIcon';
import { filterRows, noteRows, rangeRequest, type KindFilter, type NoteRow } from './lists';
import { inkLine, isSermon, rowDetails } from './noteText';
import type { Note, NoteList } from '../bridge/types/notes';
import type { LoadState } from '../common/useAsync';

const ROW_HEIGHT = 96;
const OVERSCAN = 6;

const KIND_CHIPS: [KindFilter, string][] = [
  ['all', 'Tudo'],
  ['notes', 'Notas'],
  ['sermons', 'Sermões'],
];

interface PageRow extends NoteRow {
  chapterRef: string;
}

// The first screen of rows is asked for on its own, so it paints before the whole list arrives.
const FIRST_SCREEN = 40;

interface PageRows {
  rows: PageRow[];
  total: number;
  complete: boolean;
}

// The rows of the core's list with their chapters' names, each written once by the core.
async function pageRows(list: NoteList): Promise<PageRow[]> {
  const chapters = new Map<string, number>();
  const requests: { book: number; chapter: number }[] = [];
  const chapterKey = (n: Note) => `${n.book}:${n.chapter}`;
  for (const n of list.notes) {
    if (chapters.has(chapterKey(n))) continue;
    chapters.set(chapterKey(n), requests.length);
    requests.push({ book: n.book, chapter: n.chapter });
  }
  const refs = requests.length ? await call('passageReferences', requests) : [];
  const ref = (n: Note) => refs[chapters.get(chapterKey(n))!];
  const rows = noteRows(list, (n) => ref(n).title);
  // Searched as the Bible is: without accents or case ("graca" finds "Graça").
  const folded = rows.length
    ? await call(
        'text.normalize',
        rows.map((r) => r.haystack),
      )
    : [];
  return rows.map((r, i) => ({ ...r, haystack: folded[i] ?? r.haystack, chapterRef: ref(r.note).ref }));
}

// The first screen of notes, then all of them.
function useNoteRows(): [LoadState<PageRows>, () => void] {
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{ of: number; value: LoadState<PageRows> }>({ of: -1, value: { status: 'loading' } });
  useEffect(() => {
    let live = true;
    const show = (value: LoadState<PageRows>) => live && setState({ of: attempt, value });
    (async () => {
      const first = await call('listNotes', FIRST_SCREEN);
      const firstRows = await pageRows(first);
      const complete = first.notes.length === first.total;
      show({ status: 'ok', value: { rows: firstRows, total: first.total, complete } });
      if (complete || !live) return;
      const all = await call('listNotes', null);
      show({ status: 'ok', value: { rows: await pageRows(all), total: all.total, complete: true } });
    })().catch((error: unknown) => show({ status: 'error', error }));
    return () => {
      live = false;
    };
  }, [attempt]);
  const reload = useCallback(() => setAttempt((n) => n + 1), []);
  return [state.of === attempt ? state.value : { status: 'loading' }, reload];
}

const rangeKey = (n: Note) => `${n.book}:${n.chapter}:${n.verseStart}-${n.verseEnd}`;

// The references of the rows in view, asked for as they come into view and kept.
function useRangeReferences(rows: PageRow[]): Map<string, string> {
  const [known, setKnown] = useState(() => new Map<string, string>());
  useEffect(() => {
    const missing = [...new Map(rows.filter((r) => !known.has(rangeKey(r.note))).map((r) => [rangeKey(r.note), r.note])).values()];
    if (missing.length === 0) return;
    let live = true;
    call(
      'passageReferences',
      missing.map((n) => rangeRequest(n.book, n.chapter, n.verseStart, n.verseEnd)),
    ).then(
      (refs) => {
        if (!live) return;
        setKnown((before) => {
          const next = new Map(before);
          missing.forEach((n, i) => next.set(rangeKey(n), refs[i].title));
          return next;
        });
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [rows, known]);
  return known;
}

// The typed text folded by the core's search normaliser; the last folded text while the next is
// on its way.
function useFolded(text: string): string {
  const [folded, setFolded] = useState('');
  const blank = !text.trim();
  useEffect(() => {
    if (blank) return;
    let live = true;
    call('text.normalize', [text]).then(
      ([f]) => live && setFolded(f ?? text),
      () => live && setFolded(text.toLowerCase()),
    );
    return () => {
      live = false;
    };
  }, [text, blank]);
  return blank ? '' : folded;
}

export function NotesPage({ onNavigate }: { onNavigate: (loc: Location) => void }) {
  const [load, reload] = useNoteRows();
  const [kind, setKind] = useState<KindFilter>('all');
  const [search, setSearch] = useState('');
  const needle = useFolded(search);
  const rows = load.status === 'ok' ? load.value.rows : null;
  const shown = useMemo(() => (rows ? filterRows(rows, kind, needle) : []), [rows, kind, needle]);
  // Unfiltered, the list has its whole height while the rest of it is still arriving.
  const height = load.status === 'ok' && shown === rows ? load.value.total : shown.length;

  return (
    <section className="page notes-page">
      <h1>Notas</h1>
      <p className="page-subtitle">Tudo o que você escreveu, de todos os livros.</p>
      <div className="notes-filters">
        <input
          type="search"
          className="notes-search"
          aria-label="Buscar nas notas"
          placeholder="Buscar nas notas"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <div className="chip-row" role="group" aria-label="Tipo">
          {KIND_CHIPS.map(([id, label]) => (
            <button key={id} type="button" className="chip" aria-pressed={kind === id} onClick={() => setKind(id)}>
              {label}
            </button>
          ))}
        </div>
      </div>
      {load.status === 'loading' && <Loading lines={5} />}
      {load.status === 'error' && <InlineError error={load.error} fallback="Não foi possível carregar as notas." onRetry={reload} />}
      {rows && rows.length === 0 && (
        <EmptyState title="Nada anotado ainda" text="Toque num versículo e escolha Nota, ou use o modo Anotar para escrever à mão." />
      )}
      {rows && rows.length > 0 && shown.length === 0 && (
        <EmptyState title="Nada com esse filtro" text="Tente outra palavra ou outro tipo." />
      )}
      {shown.length > 0 && <NoteRows rows={shown} count={height} onOpen={(r) => onNavigate({ ref: r.chapterRef, nota: r.note.id })} />}
    </section>
  );
}

// The rows in the window (and a few around), placed where the whole list would put them.
function NoteRows({ rows, count, onOpen }: { rows: PageRow[]; count: number; onOpen: (row: PageRow) => void }) {
  const list = useRef<HTMLOListElement>(null);
  const [range, setRange] = useState({ first: 0, last: 0 });
  const visible = useMemo(() => rows.slice(range.first, range.last), [rows, range]);
  const references = useRangeReferences(visible);
  useLayoutEffect(() => {
    const update = () => {
      const top = list.current?.getBoundingClientRect().top ?? 0;
      const first = Math.max(0, Math.floor(-top / ROW_HEIGHT) - OVERSCAN);
      const last = Math.min(count, Math.ceil((window.innerHeight - top) / ROW_HEIGHT) + OVERSCAN);
      setRange((r) => (r.first === first && r.last === last ? r : { first, last }));
    };
    update();
    window.addEventListener('scroll', update, { passive: true });
    window.addEventListener('resize', update);
    return () => {
      window.removeEventListener('scroll', update);
      window.removeEventListener('resize', update);
    };
  }, [count]);
  return (
    <ol ref={list} className="note-rows" style={{ height: count * ROW_HEIGHT }}>
      {visible.map((r, i) => (
        <li
          key={r.note.id}
          // Only the rows near the window are drawn: each says where it stands in the whole list.
          aria-setsize={count}
          aria-posinset={range.first + i + 1}
          style={{ top: (range.first + i) * ROW_HEIGHT, height: ROW_HEIGHT }}
        >
          <button type="button" className={isSermon(r.note.kind) ? 'note-row sermon' : 'note-row'} onClick={() => onOpen(r)}>
            <KindIcon kind={r.note.kind} />
            <span className="note-row-text">
              <span className="note-row-ref">
                {references.get(rangeKey(r.note)) ?? r.chapterRef} · {rowDetails(r.note)}
              </span>
              <span className={r.preview ? 'note-row-preview' : 'note-row-preview empty'}>{r.preview || '(nota sem texto)'}</span>
              {r.ink > 0 && <span className="note-row-ink">{inkLine(r.ink)}</span>}
            </span>
          </button>
        </li>
      ))}
    </ol>
  );
}
