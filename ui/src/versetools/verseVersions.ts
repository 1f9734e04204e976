// A verse in every installed version, as the "Versões" tab shows it. The versions of the chapter
// on screen are learnt at once while the reader is idle, so the tab opens with them drawn; any
// other verse is asked for while the tab renders, and the request is shared until it settles
// (the render starts it and the tab's load takes it over).
import { useEffect } from 'react';

import { call } from '../bridge/methods';
import { whenIdle } from '../common/idle';
import type { PassageView } from '../bridge/types/reader';
import type { VerseAt, VerseVersions } from '../bridge/types/versetools';

export const keyOf = (at: VerseAt) => `${at.book}:${at.chapter}:${at.verse}`;
const pending = new Map<string, Promise<VerseVersions>>();
// The chapter learnt last. It is forgotten as soon as the reader shows another passage (or the
// same one read again, after a pack changed), and an answer asked for before that is dropped.
let known = new Map<string, VerseVersions>();
let generation = 0;

export function versionsOf(at: VerseAt): Promise<VerseVersions> {
  const key = keyOf(at);
  let request = pending.get(key);
  if (!request) {
    const started = call('getVerseVersions', at);
    const settle = () => {
      if (pending.get(key) === started) pending.delete(key);
    };
    started.then(settle, settle);
    pending.set(key, started);
    request = started;
  }
  return request;
}

export function knownVersions(at: VerseAt): VerseVersions | undefined {
  return known.get(keyOf(at));
}

export function forgetChapterVersions(): void {
  known = new Map();
  generation += 1;
}

// Learns the versions of `verses` of a chapter; a failure leaves the tab to ask for its verse.
export async function learnChapterVersions(book: number, chapter: number, verses: readonly number[]): Promise<void> {
  const asked = verses.map((verse) => ({ book, chapter, verse }));
  const of = generation;
  const answers = await call('getManyVerseVersions', asked).catch(() => null);
  if (!answers || of !== generation) return;
  const learnt = new Map<string, VerseVersions>();
  asked.forEach((at, i) => answers[i]?.ok && learnt.set(keyOf(at), answers[i]));
  known = learnt;
}

// The reader's passage: its verses' versions are learnt once the reader has stayed on it a moment
// and the page is idle (pages turned quickly ask for nothing). A passage read again (a pack
// installed or removed) forgets what was learnt before it.
export function useChapterVersions(passage: PassageView): void {
  const { book, chapter, rows } = passage;
  useEffect(() => {
    forgetChapterVersions();
    const verses = rows.map((r) => r.verse);
    let cancel = () => {};
    const stay = setTimeout(() => (cancel = whenIdle(() => void learnChapterVersions(book, chapter, verses))), 250);
    return () => {
      clearTimeout(stay);
      cancel();
    };
  }, [book, chapter, rows]);
}
