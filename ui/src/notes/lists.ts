// The lists of the notes screens: every live note for the notes page, and the annotations of one
// book (its notes from the core's list, its marks from the sync file).
import type { MarkColor } from '../bridge/types/reader';
import { isSermon } from './noteText';
import type { ListedNote, NoteList, SyncData } from '../bridge/types/notes';

// The core's request for the reference of a verse range.
export const rangeRequest = (book: number, chapter: number, start: number, end: number) => ({
  book,
  chapter,
  verses: Array.from({ length: Math.max(0, end - start) + 1 }, (_, i) => start + i),
});

export type KindFilter = 'all' | 'notes' | 'sermons';

export interface NoteRow {
  note: ListedNote;
  ink: number; // live ink strokes in the note's chapter
}

const chapterKey = (book: number, chapter: number) => `${book}:${chapter}`;

// The rows of one answer of the core's notes list (live notes, newest change first, already
// filtered by the core) with their chapter's ink count.
export function noteRows(list: NoteList): NoteRow[] {
  const ink = new Map(list.ink.map((c) => [chapterKey(c.book, c.chapter), c.strokes]));
  return list.notes.map((note) => ({ note, ink: ink.get(chapterKey(note.book, note.chapter)) ?? 0 }));
}

type BookItemType = 'note' | 'sermon' | 'highlight' | 'underline';
const TYPE_ORDER: BookItemType[] = ['note', 'sermon', 'highlight', 'underline'];
export const BOOK_TYPE_LABEL: Record<BookItemType, string> = {
  note: 'Nota',
  sermon: 'Sermão',
  highlight: 'Grifo',
  underline: 'Sublinhado',
};

export interface BookItem {
  key: string;
  type: BookItemType;
  chapter: number;
  verse: number;
  verseEnd: number;
  title: string;
  color: MarkColor | null;
  stretch: boolean;
}

// The live notes (`notes`, the core's list), verse marks and word-range marks of one book, in
// reading order; a note reads as its card's preview.
export function bookItems(data: Pick<SyncData, 'marks' | 'textMarks'>, notes: ListedNote[], book: number): BookItem[] {
  const items: BookItem[] = [];
  for (const n of notes)
    if (n.book === book)
      items.push({
        key: n.id,
        type: isSermon(n.kind) ? 'sermon' : 'note',
        chapter: n.chapter,
        verse: n.verseStart,
        verseEnd: n.verseEnd,
        title: n.preview,
        color: null,
        stretch: false,
      });
  for (const m of data.marks)
    if (m.book === book && m.deletedAt === null)
      items.push({
        key: `${m.chapter}:${m.verse}:${m.style}`,
        type: m.style,
        chapter: m.chapter,
        verse: m.verse,
        verseEnd: m.verse,
        title: '',
        color: m.color,
        stretch: false,
      });
  for (const m of data.textMarks)
    if (m.book === book && m.deletedAt === null)
      items.push({
        key: m.id,
        type: m.style,
        chapter: m.chapter,
        verse: m.verse,
        verseEnd: m.verse,
        title: m.quote,
        color: m.color,
        stretch: true,
      });
  return items.sort(
    (a, b) =>
      a.chapter - b.chapter ||
      a.verse - b.verse ||
      TYPE_ORDER.indexOf(a.type) - TYPE_ORDER.indexOf(b.type) ||
      (a.key < b.key ? -1 : a.key > b.key ? 1 : 0),
  );
}

export type BookTypeFilter = 'all' | 'notes' | 'sermons' | 'highlights' | 'underlines';
const FILTER_TYPE: Record<Exclude<BookTypeFilter, 'all'>, BookItemType> = {
  notes: 'note',
  sermons: 'sermon',
  highlights: 'highlight',
  underlines: 'underline',
};

export function filterBookItems(items: BookItem[], type: BookTypeFilter, color: MarkColor | null): BookItem[] {
  return items.filter((i) => (type === 'all' || i.type === FILTER_TYPE[type]) && (color === null || i.color === color));
}
