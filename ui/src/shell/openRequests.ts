// Passages the desktop program asks the shell to open: the reference on its command line, or
// one handed over by a later launch on the same data folder.
import { parseForPalette } from './Palette';
import type { ParsedReference } from '../bridge/types/text';

export const OPEN_REFERENCE_EVENT = 'kalamo:open-reference';

// Takes the waiting texts off the queue, oldest first.
function takeOpenRequests(): string[] {
  const queue = window.__KALAMO_OPEN__ ?? [];
  window.__KALAMO_OPEN__ = [];
  return queue.filter((t): t is string => typeof t === 'string' && t.trim() !== '');
}

// Opens each waiting text as the palette's first "Ir para" does; a text that is no reference goes to
// the reader as it is, which shows the core's message about it.
export function openRequested(open: (ref: string, verse: number | null) => void): void {
  for (const text of takeOpenRequests())
    void parseForPalette(text).then((refs: ParsedReference[]) => open(refs[0]?.ref ?? text, refs[0]?.verse ?? null));
}
