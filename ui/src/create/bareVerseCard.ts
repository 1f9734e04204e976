// The card of a verse shown without its version (the verse of the day, a story's verse): the
// core names the version the text was read in, so the card can carry its label and direction.
import { call } from '../bridge/methods';
import type { Card } from './VerseCardDialog';

interface BareVerse {
  reference: string;
  text: string;
  book: number;
  chapter: number;
  verse: number;
}

export async function bareVerseCard(verse: BareVerse, preferred: string | null): Promise<Card> {
  const found = await call('getVerseVersions', { book: verse.book, chapter: verse.chapter, verse: verse.verse });
  const versions = found.ok ? found.versions : [];
  const texts = versions.map((v) => ({ id: v.id, text: v.text ?? '' }));
  const index = await call('create.cardVersion', texts, verse.text, preferred);
  const version = index === null ? null : versions[index];
  return { reference: verse.reference, text: verse.text, versionLabel: version?.label ?? null, rtl: version?.direction === 'rtl' };
}
