// The reader's passage as the shell uses it (the full record belongs to the reader screen).
import { invoke } from '../bridge/bridge';
import { parallelIds, type Location } from './location';

export interface Passage {
  ok: boolean;
  code?: string;
  message?: string;
  title?: string;
  bookName?: string;
  chapter?: number;
  chapterCount?: number;
  verseStart?: number | null;
}

export function loadPassage(loc: Location): Promise<Passage> {
  return invoke<Passage>('getPassage', { ref: loc.ref, version: loc.v ?? null, parallel: parallelIds(loc.p) });
}

export interface SearchResult {
  reference: { title: string; ref: string } | null;
  verses: { ref: string }[];
  notes: { ref: string }[];
}

// Where a search leads: the detected reference, else the first verse hit, else the first note.
export function searchTarget(result: SearchResult | null | undefined): string | null {
  if (!result) return null;
  return result.reference?.ref ?? result.verses?.[0]?.ref ?? result.notes?.[0]?.ref ?? null;
}
