// The catalogue's presentation rules: the author shown for a book, the groups of books by kind,
// the language chips, and the reading position the device keeps per book.
import type { BookInfo } from '../bridge/types/books';

export const LAST_KEY = 'kalamo.ebook.last';
export const SIZE_KEY = 'kalamo.ebook.size';
export const positionKey = (bookId: string) => `kalamo.ebook.pos.${bookId}`;

// The author without life dates: everything from the first "(" on is dropped (the whole author
// when that leaves nothing).
export function authorDisplay(author: string): string {
  const cut = author.split('(')[0].trim();
  return cut || author.trim();
}

const collator = new Intl.Collator('pt-BR', { sensitivity: 'base' });

const titleOrder = new Intl.Collator('pt-BR', { sensitivity: 'base', numeric: true });
// The kinds in the order a reader meets them: the creeds, the confessions built on them, the
// catechisms that teach them, the sermons; books of no known kind last.
const KIND_ORDER = ['creed', 'confession', 'catechism', 'sermons'];
const kindRank = (category: string) => {
  const i = KIND_ORDER.indexOf(category);
  return i < 0 ? KIND_ORDER.length : i;
};

// The books in groups by kind (headed by the core's Portuguese name), titles in pt-BR order.
export function kindGroups(books: BookInfo[]): { heading: string; books: BookInfo[] }[] {
  const groups = new Map<string, BookInfo[]>();
  const sorted = [...books].sort((x, y) => kindRank(x.category) - kindRank(y.category) || titleOrder.compare(x.title, y.title));
  for (const b of sorted) groups.set(b.categoryGroup, [...(groups.get(b.categoryGroup) ?? []), b]);
  return [...groups.entries()].map(([heading, list]) => ({ heading, books: list }));
}

// The line under a title or a hit: the parts present, joined by " · ".
export const joinParts = (...parts: (string | number | null | undefined)[]) =>
  parts.filter((p) => p !== null && p !== undefined && p !== '').join(' · ');

// One chip per language, most books first.
export function languageCounts(books: BookInfo[]): { lang: string; name: string; count: number }[] {
  const counts = new Map<string, { lang: string; name: string; count: number }>();
  for (const b of books) {
    const c = counts.get(b.lang) ?? { lang: b.lang, name: b.langName, count: 0 };
    c.count += 1;
    counts.set(b.lang, c);
  }
  return [...counts.values()].sort((a, b) => b.count - a.count || collator.compare(a.name, b.name));
}

// The stored {ebook, seq} of the last section opened, or null when unreadable.
export function readLast(stored: string | null): { ebook: string; seq: number } | null {
  if (!stored) return null;
  try {
    const v: unknown = JSON.parse(stored);
    if (v && typeof v === 'object') {
      const { ebook, seq } = v as { ebook?: unknown; seq?: unknown };
      if (typeof ebook === 'string' && Number.isInteger(seq) && (seq as number) > 0) return { ebook, seq: seq as number };
    }
  } catch {
    // unreadable counts as absent
  }
  return null;
}

// The stored section of a book, or null.
export function readPosition(stored: string | null): number | null {
  return stored && /^[1-9]\d{0,8}$/.test(stored) ? Number(stored) : null;
}
