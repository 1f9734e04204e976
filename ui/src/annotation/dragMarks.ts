// The stretches a highlighter or underliner drag marks: from the earlier end to the later one,
// the rest of the first verse, whole verses between, the start of the last; each widened to
// whole words.
import type { TextPoint } from './locate';
import { snapToWords } from './words';

export interface VerseRange {
  verse: number;
  start: number;
  end: number;
}

export function dragRanges(a: TextPoint, b: TextPoint, verses: readonly number[], textOf: (verse: number) => string): VerseRange[] {
  const [first, last] = a.verse < b.verse || (a.verse === b.verse && a.offset <= b.offset) ? [a, b] : [b, a];
  const out: VerseRange[] = [];
  for (const verse of verses) {
    if (verse < first.verse || verse > last.verse) continue;
    const text = textOf(verse);
    const from = verse === first.verse ? first.offset : 0;
    const to = verse === last.verse ? last.offset : text.length;
    const snapped = snapToWords(text, from, to);
    if (snapped) out.push({ verse, ...snapped });
  }
  return out;
}
