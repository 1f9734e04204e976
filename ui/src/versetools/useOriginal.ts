// The original-language words of a passage, shared by the reader's box and the verse tools'
// "Original" tab: one request per passage range, kept for the last few ranges.
import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import type { OriginalText } from '../bridge/types/versetools';

// The reader's chapters read ahead learn theirs too, so a turned page shows its words at once.
const KEEP = 6;
const cache = new Map<string, { pending: Promise<OriginalText>; read?: OriginalText }>();

export function loadOriginal(book: number, chapter: number, verseStart: number | null, verseEnd: number | null) {
  const key = `${book}:${chapter}:${verseStart}:${verseEnd}`;
  let entry = cache.get(key);
  if (!entry) {
    const loading: { pending: Promise<OriginalText>; read?: OriginalText } = {
      pending: call('getOriginalText', { book, chapter, verseStart, verseEnd }),
    };
    loading.pending.then(
      (read) => (loading.read = read),
      () => cache.delete(key),
    );
    cache.set(key, (entry = loading));
    if (cache.size > KEEP) cache.delete(cache.keys().next().value!);
  }
  return entry.pending;
}

export function useOriginal(book: number, chapter: number, verseStart: number | null, verseEnd: number | null) {
  const key = `${book}:${chapter}:${verseStart}:${verseEnd}`;
  return useAsync(
    () => loadOriginal(book, chapter, verseStart, verseEnd),
    [key],
    () => cache.get(key)?.read,
  );
}
