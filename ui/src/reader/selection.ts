// Verse selection: a sorted set of verses and the primary one the verse tools show.

export interface Selection {
  verses: number[]; // sorted, unique
  primary: number | null;
}

export const EMPTY_SELECTION: Selection = { verses: [], primary: null };

// Shift-click extends from the primary verse; a plain click toggles one verse.
export function toggleVerse(sel: Selection, verse: number, extend: boolean): Selection {
  if (extend && sel.primary !== null) {
    const lo = Math.min(sel.primary, verse);
    const hi = Math.max(sel.primary, verse);
    const set = new Set(sel.verses);
    for (let v = lo; v <= hi; v++) set.add(v);
    return { verses: [...set].sort((a, b) => a - b), primary: verse };
  }
  if (sel.verses.includes(verse)) {
    const verses = sel.verses.filter((v) => v !== verse);
    if (verses.length === 0) return EMPTY_SELECTION;
    const primary = sel.primary === verse ? verses[verses.length - 1] : sel.primary;
    return { verses, primary };
  }
  return { verses: [...sel.verses, verse].sort((a, b) => a - b), primary: verse };
}

// Makes an already selected verse primary.
export function focusVerse(sel: Selection, verse: number): Selection {
  return sel.verses.includes(verse) ? { ...sel, primary: verse } : sel;
}

export function selectOnly(verse: number | null): Selection {
  return verse === null ? EMPTY_SELECTION : { verses: [verse], primary: verse };
}

// "j" / "k": the next or previous verse from the primary, clamped to the chapter; from no
// selection "j" starts at verse 1 and "k" at the last verse.
export function stepVerse(sel: Selection, delta: 1 | -1, verseCount: number): number {
  if (sel.primary === null) return delta === 1 ? 1 : verseCount;
  return Math.min(verseCount, Math.max(1, sel.primary + delta));
}

// The colour every selected verse shares, or null.
export function commonColor<T>(verses: readonly number[], colorOf: (verse: number) => T | null): T | null {
  if (verses.length === 0) return null;
  const first = colorOf(verses[0]);
  return verses.every((v) => colorOf(v) === first) ? first : null;
}
