// The home page's day as the core assembles it (stories, resume point, notes, devotionals, plans,
// the hymn of the day, the verse themes): everything its cards show, in one answer.
import type { HymnalInfo, HymnSummary } from './hymnal';
import type { PlanOverview } from './plans';
import type { VersionDescriptor } from './reader';

export interface StorySlide {
  kind: 'verse' | 'versions' | 'prompt' | 'action';
  title: string;
  body: string;
  reference: string;
  // The passage in the reading's own language, for its narration.
  spokenReference?: string;
  book?: number;
  chapter?: number;
  verse?: number;
  versions: { label: string; langName: string; direction: string; text: string }[];
  action?: 'note' | 'open' | 'hymn';
  actionLabel?: string;
  hymn?: { hymnal: string; seq: number; number?: number | string | null };
}

export interface StoryGroup {
  id: string;
  label: string;
  slides: StorySlide[];
}

export interface DevotionalReading {
  id: number;
  period: 'morning' | 'evening' | (string & {});
  lang: string;
  work: string;
  author: string;
  epigraph: string;
  reference: string;
  book?: number;
  chapter?: number;
  verse?: number | null;
  paragraphs: string[];
  verseIndexes: number[];
  attribution: string;
}

export interface DevotionalDay {
  id: string;
  name: string;
  author: string;
  readings: DevotionalReading[];
}

export interface NoteCard {
  id: string;
  title: string;
  preview: string;
}

export interface HomeDay {
  ok: true;
  date: string;
  stories: StoryGroup[];
  seen: string[];
  lastRef: string | null;
  lastVersion: string | null;
  // `read`: the user's own last passage; otherwise the passage suggested to start with.
  resume: null | { ref: string; title: string; version: string; versionLabel: string; langName: string; read: boolean };
  versions: VersionDescriptor[];
  recent: NoteCard[];
  devotionals: DevotionalDay[];
  // null when the plans could not be read (as for no started plan).
  plans: PlanOverview | null;
  hymn: { hymnal: HymnalInfo; hymn: HymnSummary } | null;
  // The stored theme of the verse of the day ("" for all themes) and the choices.
  verseTheme: string;
  verseThemes: string[];
}

export type HomeFailure = { ok: false; code: string; message: string };
