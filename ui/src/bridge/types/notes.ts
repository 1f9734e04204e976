// The user's records as the notes screens read them: a stored note, and the sync file's lists
// (which also hold tombstones: `deletedAt` set).
import type { PackTopic } from './commentary';
import type { MarkColor, MarkStyle } from './reader';

export type NoteKind = 'note' | 'sermon_heard' | 'sermon_preached';

export interface Note {
  id: string;
  book: number;
  chapter: number;
  verseStart: number;
  verseEnd: number;
  body: string;
  kind: NoteKind;
  eventDate: string | null;
  source: string | null;
  createdAt: number;
  updatedAt: number;
}

// A note of a passage answer, with the one line the core writes for it: the body's first line
// without link brackets and Markdown marks, or a sermon record's caption.
export interface PassageNote extends Note {
  preview: string;
}

// A note of the notes page's list: besides its line, the display form of its passage
// ("Romanos 8:1–4"), its whole text on one plain line and the reference of its chapter, which
// the row opens ("Romanos 8").
export interface ListedNote extends PassageNote {
  title: string;
  text: string;
  ref: string;
}

export interface NoteInput {
  book: number;
  chapter: number;
  verseStart: number;
  verseEnd: number;
  body: string;
  kind: NoteKind;
  eventDate?: string;
  source?: string;
}

type Live = { deletedAt: number | null };

// Which notes the notes page lists: from the `offset`-th (0 first), of one kind, of one book,
// and with a search over the text, the source and the chapter's name.
export interface NotesQuery {
  offset?: number;
  kind?: 'all' | 'notes' | 'sermons';
  book?: number;
  search?: string;
}

// The notes page's list: the live notes the query lets through, newest change first (`limit` of
// them when asked), how many it lets through, the number of live notes, and the live ink strokes
// of the chapters of these notes that have any.
export interface NoteList {
  notes: ListedNote[];
  total: number;
  allNotes: number;
  ink: { book: number; chapter: number; strokes: number }[];
}

export interface SyncData {
  notes: (Note & Live)[];
  marks: ({ book: number; chapter: number; verse: number; style: MarkStyle; color: MarkColor } & Live)[];
  textMarks: ({ id: string; book: number; chapter: number; verse: number; style: MarkStyle; color: MarkColor; quote: string } & Live)[];
  inks: ({ id: string; book: number; chapter: number } & Live)[];
}

// One note cited in a backlink or topic list.
export interface NoteLinkItem {
  id: string;
  title: string;
  ref: string;
}

export interface TopicResult {
  topic: string;
  notes: NoteLinkItem[];
  passages: { ref: string; count: number }[];
  related: { topic: string; key: string; count: number }[];
  packTopics?: PackTopic[];
}

export type GraphNodeKind = 'note' | 'passage' | 'topic';
export interface GraphNode {
  id: string;
  kind: GraphNodeKind;
  label: string;
  target: string;
  degree: number;
}
export interface GraphEdge {
  from: string;
  to: string;
  kind: 'attached' | 'cites';
}
export interface NoteGraph {
  nodes: GraphNode[];
  edges: GraphEdge[];
  truncated: number;
}

// A note body that a sync merge replaced, kept on this device ("Versões anteriores").
export interface NoteRevision {
  body: string;
  updatedAt: number;
  replacedAt: number;
  // The body as one plain line, without markup or embeds.
  text: string;
  // The device that kept it; null when it came from merging a sync file.
  device: string | null;
}
