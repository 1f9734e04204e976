// Chapter arithmetic of the reader: neighbours across books, the nearby-chapters strip, the
// last-reading reference and the composer request of the address.
import type { BookEntry } from './types';

export interface ChapterTarget {
  bookName: string;
  chapter: number;
}

export const chapterRef = (t: ChapterTarget) => `${t.bookName} ${t.chapter}`;

export function previousChapter(books: readonly BookEntry[], book: number, chapter: number): ChapterTarget | null {
  const i = books.findIndex((b) => b.id === book);
  if (i < 0) return null;
  if (chapter - 1 >= 1) return { bookName: books[i].name, chapter: chapter - 1 };
  const prev = books[i - 1];
  return prev ? { bookName: prev.name, chapter: prev.chapters } : null;
}

export function nextChapter(books: readonly BookEntry[], book: number, chapter: number): ChapterTarget | null {
  const i = books.findIndex((b) => b.id === book);
  if (i < 0) return null;
  if (chapter + 1 <= books[i].chapters) return { bookName: books[i].name, chapter: chapter + 1 };
  const next = books[i + 1];
  return next ? { bookName: next.name, chapter: 1 } : null;
}

// Up to seven chapters around the current one; none for one-chapter books.
export function nearbyChapters(chapter: number, chapterCount: number): number[] {
  if (chapterCount <= 1) return [];
  const first = Math.max(1, Math.min(chapter - 3, chapterCount - 6));
  const out: number[] = [];
  for (let c = first; c <= Math.min(first + 6, chapterCount); c++) out.push(c);
  return out;
}

// "Romanos 8", "Romanos 8:3" or "Romanos 8:3-7" (plain hyphen).
export function lastReadReference(p: {
  bookName: string;
  chapter: number;
  verseStart: number | null;
  verseEnd: number | null;
}): string {
  const base = `${p.bookName} ${p.chapter}`;
  if (p.verseStart === null) return base;
  if (p.verseEnd === null || p.verseEnd === p.verseStart) return `${base}:${p.verseStart}`;
  return `${base}:${p.verseStart}-${p.verseEnd}`;
}

// The chapter's identity for the page turn.
export const chapterIdentity = (book: number, chapter: number) => book * 1000 + chapter;

export type ComposerKind = 'note' | 'sermon_heard' | 'sermon_preached';
export interface ComposerRequest {
  first: number;
  last: number;
  kind: ComposerKind;
}

// The composer request of an `n` in the address.
export function composerForN(n: number, verseCount: number): ComposerRequest {
  const v = Math.min(n, verseCount);
  return { first: v, last: v, kind: 'note' };
}

// The passage range the "Nova nota" actions open the composer on.
export function passageRange(p: { verseStart: number | null; verseEnd: number | null }): ComposerRequest {
  const first = p.verseStart ?? 1;
  return { first, last: p.verseEnd ?? first, kind: 'note' };
}
