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

// The notes page's list: live notes, newest change first (the first `limit` when asked), their
// total, and the live ink strokes of every chapter that has any.
export interface NoteList {
  notes: Note[];
  total: number;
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
  // The device that kept it; null when it came from merging a sync file.
  device: string | null;
}
