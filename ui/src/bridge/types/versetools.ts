// The records the verse tools read from the study service.
import type { VersionDescriptor } from './reader';

export type VerseTab = 'versions' | 'original' | 'xref' | 'notes' | 'commentary';

export interface VerseVersion extends VersionDescriptor {
  text: string | null;
  misaligned: boolean;
}

export type Envelope<T> = ({ ok: true } & T) | { ok: false; code?: string; message?: string };

export type VerseVersions = Envelope<{ title: string; versions: VerseVersion[] }>;

export interface CrossReference {
  ref: string;
  title: string;
  text: string;
}

export type CrossReferences = Envelope<{ title: string; items: CrossReference[] }>;

export interface OriginalWord {
  position: number;
  text: string;
  translit: string;
  gloss: string;
  strong: string;
  strongLabel: string;
  morph: string;
  morphText: string | null;
  morphLabel: string | null; // the morphology in Portuguese
}

export type OriginalText = Envelope<{
  textName: string;
  language: string;
  direction: 'ltr' | 'rtl' | (string & {});
  verses: { verse: number; words: OriginalWord[] }[];
}>;

// One tapped word.
export interface WordTarget {
  strong: string;
  book: number;
  chapter: number;
  verse: number;
  position: number;
}

export interface LexiconEntry {
  strong: string;
  strongLabel: string;
  lemma: string;
  translit: string;
  gloss: string;
  definition: string;
}

export interface Occurrence {
  book: number;
  chapter: number;
  verse: number;
  ref: string;
  count: number;
  text: string;
}

export type WordStudy = Envelope<{
  strong: string;
  strongLabel: string;
  language: string;
  direction: string;
  entry: LexiconEntry | null;
  word: (Omit<OriginalWord, 'strongLabel'> & { parts: string[] }) | null;
  parts: LexiconEntry[];
  total: number;
  byBook: { book: number; name: string; count: number }[];
  occurrences: Occurrence[];
  attribution: string;
}>;

export interface VerseAt {
  book: number;
  chapter: number;
  verse: number;
}
