// The commentary records as the core sends them (commentary packs imported from SWORD modules).

// A run of an entry's text: plain, emphasised, or a link to a passage (`ref` is its stored text
// form, which the reader opens).
export interface CommentarySpan {
  text: string;
  emphasis?: boolean;
  ref?: string;
  book?: number;
  chapter?: number;
  verse?: number;
}

// p paragraph, h heading, v poetry (one line per line), n a note of the entry.
export interface CommentaryBlock {
  k: string;
  spans: CommentarySpan[];
}

// verseStart 0: on the chapter as a whole (chapter 0: on the book).
export interface CommentaryEntry {
  id: number;
  book: number;
  chapter: number;
  verseStart: number;
  verseEnd: number;
  ref: string;
  title: string;
  blocks: CommentaryBlock[];
}

export interface CommentaryInfo {
  id: string;
  name: string;
  lang: string;
  version: string;
  about: string;
  license: string;
  attribution: string;
  sourceUrl: string;
}

type Failure = { ok: false; code?: string; message?: string };

export type VerseCommentary = { ok: true; title: string; commentaries: (CommentaryInfo & { entries: CommentaryEntry[] })[] } | Failure;

export type ChapterCommentary = { ok: true; commentary: CommentaryInfo; entries: CommentaryEntry[] } | Failure;

export interface CommentaryHit {
  commentary: string;
  commentaryName: string;
  id: number;
  ref: string;
  book: number;
  chapter: number;
  verse: number;
  title: string;
  snippet: string;
}

export interface TopicPassage {
  ref: string;
  title: string;
  book: number;
  chapter: number;
  verseStart: number;
  verseEnd: number;
}

// A topic as a topical index (Nave's) lists it.
export interface PackTopic {
  pack: string;
  packName: string;
  topic: string;
  attribution: string;
  passages: TopicPassage[];
}
