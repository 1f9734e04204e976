// The original-language words of a passage, shared by the reader's box and the verse tools'
// "Original" tab: one request per passage range, kept for the last few ranges.
import { call } from '../bridge/methods';
import { useLoad } from '../notes/useLoad';
import type { OriginalText } from './types';

const KEEP = 6;
const cache = new Map<string, Promise<OriginalText>>();

export function loadOriginal(book: number, chapter: number, verseStart: number | null, verseEnd: number | null) {
  const key = `${book}:${chapter}:${verseStart}:${verseEnd}`;
  let pending = cache.get(key);
  if (!pending) {
    pending = call('getOriginalText', { book, chapter, verseStart, verseEnd });
    pending.catch(() => cache.delete(key));
    cache.set(key, pending);
    if (cache.size > KEEP) cache.delete(cache.keys().next().value!);
  }
  return pending;
}

export function useOriginal(book: number, chapter: number, verseStart: number | null, verseEnd: number | null) {
  return useLoad(`${book}:${chapter}:${verseStart}:${verseEnd}`, () => loadOriginal(book, chapter, verseStart, verseEnd));
}
