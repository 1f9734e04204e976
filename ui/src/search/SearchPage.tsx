// The search page (tab=busca&q=…): every verse that holds the query, drawn as the list scrolls,
// with hits per book as a bar chart that filters to a book, filters for version, testament and
// book range, whole words or word beginnings, the passages the query names, and the matching
// notes and commentary entries in tabs of their own. The core searches; the page draws.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import type { BookCount, NoteSearchHit, Testament, VerseSearchHit, VerseSearchResult } from '../bridge/types/search';
import { useOpenedHeadingFocus } from '../common/headingFocus';
import { CommentaryHits, useCommentarySearch } from './CommentaryHits';
import { Snippet } from '../common/Snippet';
import { Loading } from '../common/states';
import type { Location } from '../shell/location';
import {
  barPercent,
  commentaryTabLabel,
  type Filters,
  NO_FILTERS,
  notesTabLabel,
  PAGE_SIZE,
  pagesFor,
  rangeBooks,
  searchRequest,
  totalLabel,
  versesTabLabel,
  withChange,
} from './resultsPage';
import { SearchNotice } from './SearchNotice';
import './search.css';

// Room for the reference and three lines of text at the page's size.
const ROW_HEIGHT = 116;
const OVERSCAN = 8;

const TESTAMENTS: [Testament | null, string][] = [
  [null, 'Toda a Bíblia'],
  ['OT', 'Antigo Testamento'],
  ['NT', 'Novo Testamento'],
  ['DC', 'Deuterocanônicos'],
];

type Tab = 'verses' | 'notes' | 'commentary';

// What Back brings back: the filters, the tab and where the list was.
interface Kept {
  q: string;
  filters: Filters;
  tab: Tab;
  scroll: number;
}

function keptState(q: string): Kept | null {
  const kept = (window.history.state as { search?: Kept } | null)?.search;
  return kept && kept.q === q ? kept : null;
}

function keep(state: Kept) {
  window.history.replaceState({ ...(window.history.state as object | null), search: state }, '');
}

// An answer with the filters it answers.
interface Answer {
  first: VerseSearchResult;
  filters: Filters;
}

type Load = { status: 'loading' } | { status: 'error' } | ({ status: 'ok' } & Answer);

// The first page of the search (counts, notes, catalogue) for the query and filters.
function useFirstPage(q: string, filters: Filters, attempt: number): Load {
  const first = useAsync(() => call('searchVerses', searchRequest(q, filters, 0)), [JSON.stringify([q, filters, attempt])]);
  if (first.status === 'ok') return { status: 'ok', first: first.value, filters };
  return first.status === 'error' ? { status: 'error' } : { status: 'loading' };
}

export function SearchPage(props: {
  location: Location;
  narrow: boolean;
  onOpen: (ref: string, verse: number | null, version?: string) => void;
}) {
  const q = (props.location.q ?? '').trim();
  const kept = useMemo(() => keptState(q), [q]);
  const [filters, setFilters] = useState<Filters>(kept?.filters ?? NO_FILTERS);
  const [tab, setTab] = useState<Tab>(kept?.tab ?? 'verses');
  const [attempt, setAttempt] = useState(0);
  // On a phone the hits come first; the filters open on request.
  const [filtersOpen, setFiltersOpen] = useState(false);
  const load = useFirstPage(q, filters, attempt);
  // Across every commentary: the tab's count, and whether there is a tab at all.
  const commentaryLoad = useCommentarySearch(q, null);
  const commentary = commentaryLoad.status === 'ok' ? commentaryLoad.value : null;
  const commentaryHits = commentary && commentary.commentaries.length > 0 ? commentary.hits.length : null;
  useOpenedHeadingFocus(q);

  // The last answer stays drawn while filters change, so the chart and filters do not jump.
  const [shown, setShown] = useState<Answer | null>(null);
  if (load.status === 'ok' && shown?.first !== load.first) setShown(load);
  const answer = load.status === 'ok' ? load : shown;
  const result = answer?.first ?? null;

  const change = (c: Partial<Filters>) => setFilters((f) => withChange(f, c));
  const open = (ref: string, verse: number | null, version?: string) => {
    keep({ q, filters, tab, scroll: window.scrollY });
    props.onOpen(ref, verse, version);
  };

  // Where Back left the list, once its first page is drawn again.
  const restored = useRef(false);
  useEffect(() => {
    if (restored.current || load.status !== 'ok') return;
    restored.current = true;
    if (kept?.scroll) window.scrollTo(0, kept.scroll);
  }, [load.status, kept]);

  return (
    <section className="page search-page">
      <h1>Resultados para “{q}”</h1>
      {result && result.references.length > 0 && (
        <div className="search-passages" role="group" aria-label="Passagens">
          {result.references.map((r) => (
            <button key={r.title} type="button" className="button" onClick={() => open(r.ref, null)}>
              Ir para {r.title}
            </button>
          ))}
        </div>
      )}
      {result && result.original.length > 0 && (
        <ul className="search-original" aria-label="Palavras originais">
          {result.original.map((o) => (
            <li key={o.strong}>
              <strong>{o.label}</strong>
              {o.lemma && <span lang={o.strong.startsWith('G') ? 'grc' : 'hbo'}> {o.lemma}</span>}
              {o.translit && <span className="search-original-translit"> ({o.translit})</span>}
              {o.gloss && <span> — {o.gloss}</span>}
            </li>
          ))}
        </ul>
      )}
      {load.status === 'error' && <SearchNotice query={q} failed onRetry={() => setAttempt((n) => n + 1)} />}
      {load.status === 'loading' && !result && <Loading lines={6} />}
      {result && load.status !== 'error' && nothingAtAll(result, filters) && !commentaryHits && result.references.length === 0 && (
        <SearchNotice query={q} failed={false} onRetry={() => undefined} />
      )}
      {result && load.status !== 'error' && (!nothingAtAll(result, filters) || !!commentaryHits) && (
        <>
          <p className="search-total" role="status">
            {totalLabel(result.total)}
          </p>
          <div className="chip-row search-tabs" role="tablist" aria-label="Resultados">
            <button type="button" role="tab" className="chip" aria-selected={tab === 'verses'} onClick={() => setTab('verses')}>
              {versesTabLabel(result.total)}
            </button>
            <button type="button" role="tab" className="chip" aria-selected={tab === 'notes'} onClick={() => setTab('notes')}>
              {notesTabLabel(result.notes.length)}
            </button>
            {commentaryHits !== null && (
              <button type="button" role="tab" className="chip" aria-selected={tab === 'commentary'} onClick={() => setTab('commentary')}>
                {commentaryTabLabel(commentaryHits)}
              </button>
            )}
          </div>
          {tab === 'verses' ? (
            <div className="search-layout">
              {props.narrow && (
                <button
                  type="button"
                  className="button search-filters-toggle"
                  aria-expanded={filtersOpen}
                  onClick={() => setFiltersOpen((o) => !o)}
                >
                  {filtersOpen ? 'Fechar filtros' : 'Filtros e livros'}
                </button>
              )}
              {(!props.narrow || filtersOpen) && <SearchFilters result={result} filters={filters} onChange={change} />}
              <div className="search-results" aria-busy={load.status === 'loading'}>
                {result.total === 0 ? (
                  <SearchNotice query={q} failed={false} onRetry={() => undefined} />
                ) : (
                  <HitRows
                    key={JSON.stringify(answer!.filters)}
                    first={result}
                    q={q}
                    filters={answer!.filters}
                    onOpen={(h) => open(h.chapterRef, h.verse, h.translationId)}
                  />
                )}
              </div>
            </div>
          ) : tab === 'notes' ? (
            <NoteHits notes={result.notes} q={q} onOpen={(n) => open(n.ref, null)} />
          ) : commentary ? (
            <CommentaryHits q={q} all={commentary} onOpen={(h) => open(h.ref, h.verse > 0 ? h.verse : null)} />
          ) : null}
        </>
      )}
    </section>
  );
}

// No hit and no note for the query, before any filter narrowed it: the message alone (or, for a
// query that names passages, just them).
const nothingAtAll = (r: VerseSearchResult, f: Filters) =>
  r.total === 0 && r.notes.length === 0 && r.books.length === 0 && JSON.stringify(f) === JSON.stringify(NO_FILTERS);

function SearchFilters(props: { result: VerseSearchResult; filters: Filters; onChange: (c: Partial<Filters>) => void }) {
  const { result, filters, onChange } = props;
  const books = rangeBooks(result.catalogue, filters.testament);
  const testaments = TESTAMENTS.filter(([t]) => t !== 'DC' || filters.testament === 'DC' || result.books.some((b) => b.testament === 'DC'));
  return (
    <aside className="search-filters" aria-label="Filtros">
      {result.original.length === 0 && (
        <div className="chip-row" role="group" aria-label="Palavras">
          <button type="button" className="chip" aria-pressed={filters.wholeWord} onClick={() => onChange({ wholeWord: true })}>
            Palavra inteira
          </button>
          <button type="button" className="chip" aria-pressed={!filters.wholeWord} onClick={() => onChange({ wholeWord: false })}>
            Começo de palavra
          </button>
        </div>
      )}
      <label className="search-field">
        <span>Versão</span>
        <select value={filters.version ?? ''} onChange={(e) => onChange({ version: e.target.value || null })}>
          <option value="">Todas as Bíblias</option>
          {result.versions.map((v) => (
            <option key={v.id} value={v.id}>
              {v.label}
            </option>
          ))}
        </select>
      </label>
      <div className="chip-row" role="group" aria-label="Testamento">
        {testaments.map(([t, label]) => (
          <button
            key={label}
            type="button"
            className="chip"
            aria-pressed={filters.testament === t}
            onClick={() => onChange({ testament: t })}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="search-range">
        <label className="search-field">
          <span>De</span>
          <select value={filters.bookFrom ?? ''} onChange={(e) => onChange({ bookFrom: e.target.value ? Number(e.target.value) : null })}>
            <option value="">Primeiro livro</option>
            {books.map((b) => (
              <option key={b.book} value={b.book}>
                {b.name}
              </option>
            ))}
          </select>
        </label>
        <label className="search-field">
          <span>Até</span>
          <select value={filters.bookTo ?? ''} onChange={(e) => onChange({ bookTo: e.target.value ? Number(e.target.value) : null })}>
            <option value="">Último livro</option>
            {books.map((b) => (
              <option key={b.book} value={b.book}>
                {b.name}
              </option>
            ))}
          </select>
        </label>
      </div>
      <BookChart books={result.books} selected={filters.book} onSelect={(book) => onChange({ book })} />
    </aside>
  );
}

// Hits per book; a bar filters the list to its book, and again to every book.
function BookChart(props: { books: BookCount[]; selected: number | null; onSelect: (book: number | null) => void }) {
  const max = Math.max(0, ...props.books.map((b) => b.count));
  if (props.books.length === 0) return null;
  return (
    <div className="book-chart" role="group" aria-label="Versículos por livro">
      <button type="button" className="book-bar all" aria-pressed={props.selected === null} onClick={() => props.onSelect(null)}>
        <span className="book-bar-name">Todos os livros</span>
      </button>
      {props.books.map((b) => (
        <button
          key={b.book}
          type="button"
          className="book-bar"
          aria-pressed={props.selected === b.book}
          aria-label={`${b.name}: ${totalLabel(b.count)}`}
          onClick={() => props.onSelect(props.selected === b.book ? null : b.book)}
        >
          <span className="book-bar-name">{b.name}</span>
          <span className="book-bar-track" aria-hidden="true">
            <span className="book-bar-fill" style={{ width: `${barPercent(b.count, max)}%` }} />
          </span>
          <span className="book-bar-count" aria-hidden="true">
            {b.count.toLocaleString('pt-BR')}
          </span>
        </button>
      ))}
    </div>
  );
}

// The hits, only the rows in view (and a few around) drawn; the pages they need are asked for as
// they come into view and kept.
function HitRows(props: { first: VerseSearchResult; q: string; filters: Filters; onOpen: (hit: VerseSearchHit) => void }) {
  const { first, q, filters } = props;
  const count = first.total;
  const list = useRef<HTMLOListElement>(null);
  const [range, setRange] = useState({ first: 0, last: Math.min(count, 20) });
  const [pages, setPages] = useState<Map<number, VerseSearchHit[]>>(() => new Map([[0, first.hits]]));
  const asked = useRef(new Set<number>([0]));

  useLayoutEffect(() => {
    const update = () => {
      const top = list.current?.getBoundingClientRect().top ?? 0;
      const from = Math.max(0, Math.floor(-top / ROW_HEIGHT) - OVERSCAN);
      const to = Math.min(count, Math.ceil((window.innerHeight - top) / ROW_HEIGHT) + OVERSCAN);
      setRange((r) => (r.first === from && r.last === to ? r : { first: from, last: to }));
    };
    update();
    window.addEventListener('scroll', update, { passive: true });
    window.addEventListener('resize', update);
    return () => {
      window.removeEventListener('scroll', update);
      window.removeEventListener('resize', update);
    };
  }, [count]);

  // A page asked for is kept when it arrives, however far the list has scrolled meanwhile.
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => {
    for (const p of pagesFor(range.first, range.last)) {
      if (asked.current.has(p)) continue;
      asked.current.add(p);
      call('searchVerses', searchRequest(q, filters, p)).then(
        (r) => mounted.current && setPages((m) => new Map(m).set(p, r.hits)),
        () => asked.current.delete(p), // asked again when it comes into view again
      );
    }
  }, [range, q, filters]);

  const rows: { index: number; hit: VerseSearchHit | undefined }[] = [];
  for (let i = range.first; i < range.last; i++) rows.push({ index: i, hit: pages.get(Math.floor(i / PAGE_SIZE))?.[i % PAGE_SIZE] });
  const allVersions = filters.version === null && first.versions.length > 1;
  return (
    <ol ref={list} className="hit-rows" style={{ height: count * ROW_HEIGHT }} aria-label="Versículos encontrados" aria-rowcount={count}>
      {rows.map(({ index, hit }) => (
        <li key={index} style={{ top: index * ROW_HEIGHT, height: ROW_HEIGHT }} aria-rowindex={index + 1}>
          {hit ? (
            <button type="button" className="hit-row" onClick={() => props.onOpen(hit)}>
              <span className="hit-row-ref">
                {hit.title}
                {allVersions && <span className="hit-row-version"> · {hit.label}</span>}
              </span>
              <Snippet className="hit-row-text" segments={hit.segments} />
            </button>
          ) : (
            <span className="hit-row placeholder" aria-hidden="true" />
          )}
        </li>
      ))}
    </ol>
  );
}

function NoteHits(props: { notes: NoteSearchHit[]; q: string; onOpen: (note: NoteSearchHit) => void }) {
  if (props.notes.length === 0) return <SearchNotice query={props.q} failed={false} onRetry={() => undefined} />;
  return (
    <ol className="note-hits" aria-label="Notas encontradas">
      {props.notes.map((n) => (
        <li key={n.id}>
          <button type="button" className="hit-row" onClick={() => props.onOpen(n)}>
            <span className="hit-row-ref">{n.title}</span>
            <Snippet className="hit-row-text" segments={n.segments} />
          </button>
        </li>
      ))}
    </ol>
  );
}
