// The passage record the reader draws, as the study service returns it.

export type Testament = 'OT' | 'NT' | 'DC';
export type Role = 'main' | 'parallel' | 'original';
export type MarkStyle = 'highlight' | 'underline';
export const MARK_COLORS = ['yellow', 'green', 'blue', 'pink', 'purple'] as const;
export type MarkColor = (typeof MARK_COLORS)[number];

export interface VersionDescriptor {
  id: string;
  label: string;
  name: string;
  lang: string;
  langName: string;
  direction: 'ltr' | 'rtl' | (string & {});
}

export interface Column extends VersionDescriptor {
  role: Role;
}

export interface PassageRow {
  verse: number;
  texts: Record<string, string | null>;
  noteCount: number;
}

export interface VerseMark {
  book: number;
  chapter: number;
  verse: number;
  style: MarkStyle;
  color: MarkColor;
}

export interface TextMark {
  id: string;
  book: number;
  chapter: number;
  verse: number;
  translationId: string;
  start: number;
  end: number;
  quote: string;
  style: MarkStyle;
  color: MarkColor;
  lineStyle?: string;
}

export interface BookEntry {
  id: number;
  name: string;
  chapters: number;
  testament: Testament;
}

export interface NoteCard {
  id: string;
  title: string;
  preview: string;
  book: number;
  chapter: number;
  verse: number;
}

// A note that cites the passage: its title and its own reference.
export interface CitingNote {
  id: string;
  title: string;
  ref: string;
}

// A chapter to go to: the reference to open and its display form.
export interface ChapterLink {
  ref: string;
  title: string;
}

export interface PassageView {
  ok: true;
  book: number;
  bookName: string;
  chapter: number;
  verseStart: number | null;
  verseEnd: number | null;
  title: string;
  testament: Testament;
  chapterCount: number;
  verseCount: number;
  columns: Column[];
  rows: PassageRow[];
  notes: unknown[];
  // The notes elsewhere that cite a verse of the passage shown.
  citedBy: CitingNote[];
  marks: VerseMark[];
  textMarks: TextMark[];
  ink: unknown[];
  misaligned: string[];
  available: VersionDescriptor[];
  books: BookEntry[];
  recent: NoteCard[];
  library: { translations: number; languages: number };
  reference: string; // the passage in the stored form, as the last reading is saved
  previous: ChapterLink | null;
  next: ChapterLink | null;
  nearby: { chapter: number; ref: string }[];
}

export interface PassageFailure {
  ok: false;
  code: 'no-data' | 'bad-reference' | 'not-found' | (string & {});
  message: string;
}

export type PassageResult = PassageView | PassageFailure;

export interface LanguageGroup {
  lang: string;
  langName: string;
  items: VersionDescriptor[];
}

// A stretch of verse text with the word-range marks that cover it.
export interface MarkedSegment {
  text: string;
  highlight?: MarkColor;
  underline?: MarkColor;
  line?: string;
}

export interface PassageRequest {
  ref: string | undefined;
  version: string | null;
  parallel: string[];
}

// A chapter or the selected verses of one chapter.
export interface VersesRequest {
  book: number;
  chapter: number;
  verses?: number[];
}

// The stored form ("Romanos 8:1-2, 4") and the display form ("Romanos 8:1–2, 4").
export interface ReferenceText {
  ref: string;
  title: string;
}
