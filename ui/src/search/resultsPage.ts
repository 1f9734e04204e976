// The search page's rules of presentation: its filters, its counts in words, the pages of hits
// the list asks for as it scrolls and the length of the chart's bars.
import type { CatalogueBook, Testament, VerseSearchRequest } from '../bridge/types/search';

export interface Filters {
  version: string | null; // null: every installed Bible
  wholeWord: boolean;
  testament: Testament | null;
  bookFrom: number | null;
  bookTo: number | null;
  book: number | null; // the chart's filter
}

export const NO_FILTERS: Filters = { version: null, wholeWord: true, testament: null, bookFrom: null, bookTo: null, book: null };

// Hits asked for at a time.
export const PAGE_SIZE = 60;

export function searchRequest(query: string, filters: Filters, page: number): VerseSearchRequest {
  return { query, ...filters, offset: page * PAGE_SIZE, limit: PAGE_SIZE };
}

const count = (n: number) => n.toLocaleString('pt-BR');

export const totalLabel = (n: number) => (n === 1 ? '1 versículo' : `${count(n)} versículos`);
export const notesTabLabel = (n: number) => `Notas · ${count(n)}`;
export const versesTabLabel = (n: number) => `Versículos · ${count(n)}`;
export const commentaryTabLabel = (n: number) => `Comentários · ${count(n)}`;

// The pages that hold rows first..last-1.
export function pagesFor(first: number, last: number): number[] {
  if (last <= first) return [];
  const pages: number[] = [];
  for (let p = Math.floor(first / PAGE_SIZE); p <= Math.floor((last - 1) / PAGE_SIZE); p++) pages.push(p);
  return pages;
}

// A bar's length in percent of the longest, never so short that it cannot be seen or clicked.
export const barPercent = (n: number, max: number) => (max <= 0 ? 0 : Math.max(4, Math.round((n / max) * 100)));

// The books the range pickers offer: those of the chosen testament, in catalogue order.
export const rangeBooks = (catalogue: CatalogueBook[], testament: Testament | null) =>
  catalogue.filter((b) => testament === null || b.testament === testament);

// A change of the testament, the range or the version starts from every book again; a range
// whose end comes before its start is turned round.
export function withChange(filters: Filters, change: Partial<Filters>): Filters {
  const next = { ...filters, ...change };
  if (!('book' in change)) next.book = null;
  if ('testament' in change) {
    next.bookFrom = null;
    next.bookTo = null;
  }
  if (next.bookFrom !== null && next.bookTo !== null && next.bookTo < next.bookFrom)
    [next.bookFrom, next.bookTo] = [next.bookTo, next.bookFrom];
  return next;
}
