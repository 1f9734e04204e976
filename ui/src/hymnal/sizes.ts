// Text size steps of the hymnal (synced) and of the book reader (device only): five steps,
// step 1 by default; anything stored outside "0".."4" means the default.

export const SIZE_STEPS = 5;
const DEFAULT_STEP = 1;

export function readStep(stored: string | null | undefined): number {
  return stored !== null && stored !== undefined && /^[0-4]$/.test(stored) ? Number(stored) : DEFAULT_STEP;
}

export const clampStep = (step: number): number => Math.min(SIZE_STEPS - 1, Math.max(0, step));

// Font sizes in px for the normal hymn view, the worship mode (the same index, larger) and the
// book reader.
export const HYMN_SIZES = [16, 19, 22, 26, 31];
export const WORSHIP_SIZES = [40, 52, 64, 78, 96];
export const BOOK_SIZES = [15, 18, 20, 23, 27];
