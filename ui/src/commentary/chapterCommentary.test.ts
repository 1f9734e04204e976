import { describe, expect, it } from 'vitest';

import type { CommentaryEntry } from '../bridge/types/commentary';
import { entriesByVerse } from './chapterCommentary';

const entry = (id: number, verseStart: number, verseEnd = verseStart): CommentaryEntry => ({
  id,
  book: 19,
  chapter: 23,
  verseStart,
  verseEnd,
  ref: '',
  title: '',
  blocks: [],
});

describe('commentary entries below the verses', () => {
  it('puts each entry under its first verse, the chapter-wide ones above, the others under the row before', () => {
    const placed = entriesByVerse([entry(1, 0), entry(2, 1, 3), entry(3, 1), entry(4, 4), entry(5, 7), entry(6, 9)], [1, 2, 3, 5, 6, 8]);
    expect([...placed.entries()].map(([verse, list]) => [verse, list.map((e) => e.id)])).toEqual([
      [0, [1]],
      [1, [2, 3]],
      [3, [4]], // the text has no verse 4
      [6, [5]],
      [8, [6]], // past the last row
    ]);
  });

  it('puts every entry above the verses of a chapter without rows', () => {
    expect([...entriesByVerse([entry(1, 2)], []).keys()]).toEqual([0]);
  });
});
