// Search over Scripture and notes, and the ask panel's answer with its sources.
import type { ReferenceText } from './reader';

export interface SearchHit {
  title: string;
  ref: string;
  snippet: string;
}

export interface SearchResult {
  reference: ReferenceText | null;
  references: ReferenceText[]; // every passage the whole query names
  verses: (SearchHit & { translationId: string })[];
  notes: (SearchHit & { id: string })[];
}

export interface AskSource {
  n: number;
  kind: 'passage' | 'verse' | 'note';
  ref: string;
  title: string;
  text: string;
}

export interface AskResult {
  question: string;
  versionId: string | null;
  sources: AskSource[];
  answer: string | null;
  cited: number[];
  notice: string | null;
}

// What the search page sends to the core and gets back (searchVerses).

export type Testament = 'OT' | 'NT' | 'DC';

// A stretch of a hit's text, highlighted or not.
export interface SearchSegment {
  text: string;
  hit: boolean;
}

export interface VerseSearchRequest {
  query: string;
  version: string | null; // null: every installed Bible
  wholeWord: boolean; // false: the last word matches as a word prefix
  testament: Testament | null;
  bookFrom: number | null;
  bookTo: number | null;
  book: number | null; // the chart's filter
  offset: number;
  limit: number;
}

export interface VerseSearchHit {
  translationId: string;
  label: string;
  book: number;
  chapter: number;
  verse: number;
  title: string;
  ref: string;
  chapterRef: string;
  segments: SearchSegment[];
}

export interface BookCount {
  book: number;
  name: string;
  testament: Testament;
  count: number;
}

export interface CatalogueBook {
  book: number;
  name: string;
  testament: Testament;
}

export interface NoteSearchHit {
  id: string;
  title: string;
  ref: string;
  segments: SearchSegment[];
}

// A Strong number the query asked for, with its lexicon entry (empty texts without one).
export interface OriginalWord {
  strong: string;
  label: string;
  lemma: string;
  translit: string;
  gloss: string;
}

export interface VerseSearchResult {
  query: string;
  wholeWord: boolean;
  version: string | null;
  versions: { id: string; label: string; name: string }[];
  references: { title: string; ref: string }[]; // every passage the whole query names
  books: BookCount[]; // hits per book, before the book filter
  total: number;
  offset: number;
  hits: VerseSearchHit[];
  original: OriginalWord[]; // the Strong numbers searched, when the query is one or an original word
  notes: NoteSearchHit[]; // first page only
  catalogue: CatalogueBook[]; // first page only
}
