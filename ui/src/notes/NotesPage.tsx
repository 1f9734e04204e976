// The "Notas" page: every note and sermon record, newest change first, with search and kind
// filters. The core filters and pages the list; the page asks for the rows in view (and a few
// around) as they come into view, so a long list costs what it shows.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { EmptyState, InlineError, Loading } from '../common/states';
import type { Location } from '../shell/location';
import { KindIcon } from './KindIcon';
import { noteRows, type KindFilter, type NoteRow } from './lists';
import { inkLine, isSermon, rowDetails } from './noteText';
import type { LoadState } from '../common/useAsync';

const ROW_HEIGHT = 96;
const OVERSCAN = 6;
// Rows asked of the core at a time.
const PAGE = 50;
// The search is asked for once typing pauses this long (ms).
const SEARCH_PAUSE = 150;

const KIND_CHIPS: [KindFilter, string][] = [
  ['all', 'Tudo'],
  ['notes', 'Notas'],
  ['sermons', 'Sermões'],
];

interface ListState {
  total: number; // notes the filters let through
  allNotes: number; // live notes, whatever the filters
  rows: Map<number, NoteRow>; // by place in the filtered list
}

interface Range {
  first: number;
  last: number;
}

// The filtered list, page by page as `range` asks for its rows; new filters start it again.
function useNotePages(kind: KindFilter, search: string, range: Range): [LoadState<ListState>, () => void] {
  const [attempt, setAttempt] = useState(0);
  const key = `${kind}\n${search}\n${attempt}`;
  const [state, setState] = useState<{ of: string; value: LoadState<ListState> }>({ of: '', value: { status: 'loading' } });
  const asked = useRef({ of: '', pages: new Set<number>() });

  const load = useCallback(
    (page: number) => {
      if (asked.current.of !== key) asked.current = { of: key, pages: new Set() };
      if (asked.current.pages.has(page)) return;
      asked.current.pages.add(page);
      const mine = asked.current;
      (async () => {
        const list = await call('listNotes', PAGE, { offset: page * PAGE, kind, search });
        const rows = noteRows(list);
        if (asked.current !== mine) return;
        setState((before) => {
          const known = before.of === key && before.value.status === 'ok' ? before.value.value.rows : new Map<number, NoteRow>();
          const next = new Map(known);
          rows.forEach((r, i) => next.set(page * PAGE + i, r));
          return { of: key, value: { status: 'ok', value: { total: list.total, allNotes: list.allNotes, rows: next } } };
        });
      })().catch((error: unknown) => asked.current === mine && setState({ of: key, value: { status: 'error', error } }));
    },
    [key, kind, search],
  );

  useEffect(() => load(0), [load]);
  const loaded = state.of === key && state.value.status === 'ok' ? state.value.value : null;
  useEffect(() => {
    if (!loaded) return;
    const last = Math.min(range.last, loaded.total);
    for (let page = Math.floor(range.first / PAGE); page * PAGE < last; page++) load(page);
  }, [loaded, range, load]);

  const reload = useCallback(() => setAttempt((n) => n + 1), []);
  // While new filters load, the list they replace stays in view.
  const shown = state.of === key || state.value.status === 'ok' ? state.value : ({ status: 'loading' } as const);
  return [shown, reload];
}

// `text` once it has stayed the same for SEARCH_PAUSE.
function usePaused(text: string): string {
  const [paused, setPaused] = useState(text);
  useEffect(() => {
    const timer = setTimeout(() => setPaused(text), SEARCH_PAUSE);
    return () => clearTimeout(timer);
  }, [text]);
  return text.trim() ? paused : '';
}

export function NotesPage({ onNavigate }: { onNavigate: (loc: Location) => void }) {
  const [kind, setKind] = useState<KindFilter>('all');
  const [search, setSearch] = useState('');
  const [range, setRange] = useState<Range>({ first: 0, last: 0 });
  const [load, reload] = useNotePages(kind, usePaused(search).trim(), range);
  const list = load.status === 'ok' ? load.value : null;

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
      {list && list.allNotes === 0 && (
        <EmptyState title="Nada anotado ainda" text="Toque num versículo e escolha Nota, ou use o modo Anotar para escrever à mão." />
      )}
      {list && list.allNotes > 0 && list.total === 0 && (
        <EmptyState title="Nada com esse filtro" text="Tente outra palavra ou outro tipo." />
      )}
      {list && list.total > 0 && (
        <NoteRows rows={list.rows} count={list.total} onRange={setRange} onOpen={(r) => onNavigate({ ref: r.note.ref, nota: r.note.id })} />
      )}
    </section>
  );
}

// The rows in the window (and a few around), placed where the whole list would put them; a row
// still on its way holds its place.
function NoteRows({
  rows,
  count,
  onRange,
  onOpen,
}: {
  rows: Map<number, NoteRow>;
  count: number;
  onRange: (range: Range) => void;
  onOpen: (row: NoteRow) => void;
}) {
  const list = useRef<HTMLOListElement>(null);
  const [range, setRange] = useState<Range>({ first: 0, last: 0 });
  const places = useMemo(() => Array.from({ length: Math.max(0, range.last - range.first) }, (_, i) => range.first + i), [range]);
  useEffect(() => onRange(range), [range, onRange]);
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
      {places.map((place) => {
        const r = rows.get(place);
        const style = { top: place * ROW_HEIGHT, height: ROW_HEIGHT };
        if (!r)
          return (
            <li key={`place-${place}`} style={style} aria-hidden="true">
              <span className="note-row-pending" />
            </li>
          );
        return (
          // Only the rows near the window are drawn: each says where it stands in the whole list.
          <li key={r.note.id} style={style} aria-setsize={count} aria-posinset={place + 1}>
            <button type="button" className={isSermon(r.note.kind) ? 'note-row sermon' : 'note-row'} onClick={() => onOpen(r)}>
              <KindIcon kind={r.note.kind} />
              <span className="note-row-text">
                <span className="note-row-ref">
                  {r.note.title} · {rowDetails(r.note)}
                </span>
                <span className={r.note.text ? 'note-row-preview' : 'note-row-preview empty'}>{r.note.text || '(nota sem texto)'}</span>
                {r.ink > 0 && <span className="note-row-ink">{inkLine(r.ink)}</span>}
              </span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}
