// Words of a verse text and the offsets of word-range marks. Offsets count UTF-16 code units,
// as stored, which is also what JavaScript strings and DOM text offsets count.
import type { MarkStyle, TextMark } from '../bridge/types/reader';

export interface Word {
  start: number;
  end: number;
  text: string;
}

// The runs of non-space characters.
export function wordsOf(text: string): Word[] {
  const words: Word[] = [];
  const re = /\S+/gu;
  for (let m = re.exec(text); m; m = re.exec(text)) words.push({ start: m.index, end: m.index + m[0].length, text: m[0] });
  return words;
}

// [a, b) widened to whole words: from the first word ending after min(a, b) (else the last word)
// to the last word starting before max(b, min + 1) (else the first word); null when empty.
export function snapToWords(text: string, a: number, b: number): { start: number; end: number } | null {
  const words = wordsOf(text);
  if (words.length === 0) return null;
  const lo = Math.min(a, b);
  const hi = Math.max(b, lo + 1);
  const first = words.find((w) => w.end > lo) ?? words[words.length - 1];
  const last = [...words].reverse().find((w) => w.start < hi) ?? words[0];
  const start = Math.min(first.start, last.start);
  const end = Math.max(first.end, last.end);
  return end > start ? { start, end } : null;
}

// The offset inside `root`'s text of a DOM position (a text node and an offset in it, or an
// element and a child index).
export function textOffset(root: Node, node: Node, offset: number): number {
  const range = document.createRange();
  range.setStart(root, 0);
  range.setEnd(node, offset);
  return range.toString().length;
}

// The colour and line of the last mark of a style that covers an offset (the list is in the
// stored order, so the last one wins).
export function markAt(marks: readonly TextMark[], style: MarkStyle, offset: number): TextMark | null {
  let found: TextMark | null = null;
  for (const m of marks) if (m.style === style && m.start <= offset && offset < m.end) found = m;
  return found;
}

// The last mark of a style overlapping [start, end).
export function markOver(marks: readonly TextMark[], style: MarkStyle, start: number, end: number): TextMark | null {
  let found: TextMark | null = null;
  for (const m of marks) if (m.style === style && m.start < end && start < m.end) found = m;
  return found;
}

// The text of a selection for "Onde mais aparece": every character that is not a letter, digit
// or space becomes a space, spaces collapse.
export function searchableText(text: string): string {
  return text
    .replace(/[^\p{L}\p{M}\p{N}\s]/gu, ' ')
    .replace(/\s+/gu, ' ')
    .trim();
}
