// Where a search result leads.
import type { SearchResult } from '../bridge/types/search';

// The detected reference, else the first verse hit, else the first note.
export function searchTarget(result: SearchResult | null | undefined): string | null {
  if (!result) return null;
  return result.reference?.ref ?? result.verses?.[0]?.ref ?? result.notes?.[0]?.ref ?? null;
}
