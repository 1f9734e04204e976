// Where a search result leads by itself.
import type { SearchResult } from '../bridge/types/search';

// The first passage the whole query names, or null: any other text opens the search page.
export function namedPassage(result: SearchResult | null | undefined): string | null {
  if (!result) return null;
  return result.references?.[0]?.ref ?? result.reference?.ref ?? null;
}
