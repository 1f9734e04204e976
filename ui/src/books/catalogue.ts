// The catalogue's presentation rules: the author a book is grouped under, the groups in pt-BR
// order, the language chips, and the reading position the device keeps per book.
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

export function authorGroups(books: BookInfo[]): { author: string; books: BookInfo[] }[] {
  const groups = new Map<string, BookInfo[]>();
  for (const b of books) {
    const a = authorDisplay(b.author);
    groups.set(a, [...(groups.get(a) ?? []), b]);
  }
  return [...groups.entries()].map(([author, list]) => ({ author, books: list })).sort((x, y) => collator.compare(x.author, y.author));
}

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
