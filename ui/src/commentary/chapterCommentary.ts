// One commentary's entries on a chapter, read once and kept for the column and the entries below
// the verses; which verse row each entry stands under in the narrow study layout.
import { call } from '../bridge/methods';
import type { ChapterCommentary, CommentaryEntry } from '../bridge/types/commentary';
import { useAsync } from '../common/useAsync';

// Chapters already read (the current ones and the one after), by book, chapter and commentary.
const readChapters = new Map<string, ChapterCommentary>();
const KEEP = 6;
const chapterKey = (book: number, chapter: number, id: string | null) => `${book}:${chapter}:${id ?? ''}`;

export async function readChapter(book: number, chapter: number, id: string | null): Promise<ChapterCommentary> {
  const key = chapterKey(book, chapter, id);
  const known = readChapters.get(key);
  if (known) return known;
  const result = await call('getChapterCommentary', { book, chapter }, ...(id ? [id] : []));
  if (result.ok) {
    readChapters.set(key, result);
    if (readChapters.size > KEEP) readChapters.delete(readChapters.keys().next().value as string);
  }
  return result;
}

export function useChapterCommentary(book: number, chapter: number, id: string | null) {
  const key = chapterKey(book, chapter, id);
  return useAsync(
    () => readChapter(book, chapter, id),
    [key],
    () => readChapters.get(key),
  );
}

// The entries by the verse row they stand under: an entry under its first verse, or under the
// last row before it when the text has no such verse; entries on the whole chapter (and those
// before the first row) under 0, above the verses.
export function entriesByVerse(entries: CommentaryEntry[], verses: number[]): Map<number, CommentaryEntry[]> {
  const sorted = [...verses].sort((a, b) => a - b);
  const out = new Map<number, CommentaryEntry[]>();
  for (const e of entries) {
    let at = 0;
    for (const v of sorted) if (v <= e.verseStart) at = v;
    out.set(at, [...(out.get(at) ?? []), e]);
  }
  return out;
}
