// The "Notas" page: every note and sermon record, newest change first, with search and kind
// filters. Only the rows in view are drawn, so long lists stay quick.
import { useLayoutEffect, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { EmptyState, InlineError, Loading } from '../common/states';
import type { Location } from '../shell/location';
import { KindIcon } from './KindIcon';
import { filterRows, noteRows, rangeRequest, type KindFilter, type NoteRow } from './lists';
import { inkLine, listDate } from './noteText';
import type { Note } from './types';
import { useLoad } from './useLoad';

const ROW_HEIGHT = 96;
const OVERSCAN = 6;

const KIND_CHIPS: [KindFilter, string][] = [
  ['all', 'Tudo'],
  ['notes', 'Notas'],
  ['sermons', 'Sermões'],
];

interface PageRow extends NoteRow {
  reference: string;
  chapterRef: string;
}

// The live notes with their references, each written once by the core.
async function loadRows(): Promise<PageRow[]> {
  const data = await call('exportSync');
  const keys = new Map<string, number>();
  const requests: ReturnType<typeof rangeRequest>[] = [];
  const ask = (key: string, request: ReturnType<typeof rangeRequest>) => {
    if (!keys.has(key)) {
      keys.set(key, requests.length);
      requests.push(request);
    }
    return key;
  };
  const live = data.notes.filter((n) => n.deletedAt === null);
  const chapterKey = (n: Note) => ask(`${n.book}:${n.chapter}`, { book: n.book, chapter: n.chapter, verses: [] });
  const rangeKey = (n: Note) =>
    ask(`${n.book}:${n.chapter}:${n.verseStart}-${n.verseEnd}`, rangeRequest(n.book, n.chapter, n.verseStart, n.verseEnd));
  for (const n of live) {
    chapterKey(n);
    rangeKey(n);
  }
  const refs = requests.length ? await call('passageReferences', requests) : [];
  const ref = (key: string) => refs[keys.get(key)!];
  return noteRows(data, (n) => ref(chapterKey(n)).title).map((r) => ({
    ...r,
    reference: ref(rangeKey(r.note)).title,
    chapterRef: ref(chapterKey(r.note)).ref,
  }));
}

export function NotesPage({ onNavigate }: { onNavigate: (loc: Location) => void }) {
  const [load, reload] = useLoad('notes', loadRows);
  const [kind, setKind] = useState<KindFilter>('all');
  const [search, setSearch] = useState('');
  const rows = load.status === 'ok' ? load.value : null;
  const shown = useMemo(() => (rows ? (filterRows(rows, kind, search) as PageRow[]) : []), [rows, kind, search]);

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
      {shown.length > 0 && <NoteRows rows={shown} onOpen={(r) => onNavigate({ ref: r.chapterRef, n: r.note.verseStart })} />}
    </section>
  );
}

// The rows in the window (and a few around), placed where the whole list would put them.
function NoteRows({ rows, onOpen }: { rows: PageRow[]; onOpen: (row: PageRow) => void }) {
  const list = useRef<HTMLOListElement>(null);
  const [range, setRange] = useState({ first: 0, last: 0 });
  const count = rows.length;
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
    <ol ref={list} className="note-rows" style={{ height: count * ROW_HEIGHT }} aria-rowcount={count}>
      {rows.slice(range.first, range.last).map((r, i) => (
        <li key={r.note.id} style={{ top: (range.first + i) * ROW_HEIGHT, height: ROW_HEIGHT }}>
          <button type="button" className="note-row" onClick={() => onOpen(r)}>
            <KindIcon kind={r.note.kind} />
            <span className="note-row-text">
              <span className="note-row-ref">
                {r.reference} · {listDate(r.note.updatedAt)}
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
