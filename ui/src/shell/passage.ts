// Loading the reader's passage for a location, and where a search result leads.
import { invoke } from '../bridge/bridge';
import type { PassageResult } from '../reader/types';
import { parallelIds, type Location } from './location';

export type Passage = PassageResult;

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
