import { describe, expect, it } from 'vitest';

import { dragRanges } from './dragMarks';
import {
  drawStroke,
  drawnWidth,
  eraserHits,
  MAX_POINTS,
  nearestVerse,
  penStroke,
  pressureOf,
  simplifyStroke,
  smoothPath,
  strokeBounds,
  tapHits,
  toBox,
  toScreen,
  type Box,
  type PenPoint,
} from './ink';
import type { InkStroke } from '../bridge/types/annotation';
import { markedVerseText } from './toNote';
import { parseToolState, DEFAULT_TOOLS } from './toolState';
import { combine, MAX_UNDO, UndoHistory } from './undo';
import { tapWord } from './wordTaps';
import { markAt, markOver, searchableText, snapToWords, wordsOf } from './words';
import type { TextMark } from '../bridge/types/reader';

const at = { book: 45, chapter: 8, verse: 1 };

describe('stroke coordinates', () => {
  // Verse 5's line in a narrow layout with a large font, and in a wide one with a small font.
  const before: Box = { left: 40, top: 300, width: 500, height: 120 };
  const after: Box = { left: 60, top: 180, width: 900, height: 60 };

  it('keeps a point at the same place relative to its verse across layouts', () => {
    for (const [px, py] of [
      [40, 300],
      [290, 360],
      [540, 420],
      [10, 330], // the left margin, outside the box
    ]) {
      const [x, y] = toBox(before, px, py);
      const [qx, qy] = toScreen(after, x, y);
      expect((qx - after.left) / after.width).toBeCloseTo((px - before.left) / before.width, 2);
      expect((qy - after.top) / after.height).toBeCloseTo((py - before.top) / before.height, 2);
    }
  });

  it('rounds to whole units and clamps far points to −2000..4000', () => {
    expect(toBox(before, 290.2, 360)).toEqual([500, 500]);
    expect(toBox(before, 290.3, 360)).toEqual([501, 500]);
    expect(toBox(before, 40 + 500 * 50, 300 - 120 * 50)).toEqual([4000, -2000]);
    // A box of no width or height counts as one pixel.
    expect(toBox({ left: 0, top: 0, width: 0, height: 0 }, 1, 0)).toEqual([1000, 0]);
  });

  it('gives a stroke to the verse vertically nearest its first point', () => {
    const boxes = new Map<number, Box>([
      [4, { left: 40, top: 100, width: 500, height: 50 }],
      [5, { left: 40, top: 150, width: 500, height: 80 }],
      [6, { left: 40, top: 230, width: 500, height: 40 }],
    ]);
    expect(nearestVerse(boxes, 160)).toBe(5); // inside verse 5, whatever the x
    expect(nearestVerse(boxes, 20)).toBe(4);
    expect(nearestVerse(boxes, 900)).toBe(6);
    expect(nearestVerse(new Map(), 10)).toBeNull();
  });

  it('stores a long stroke with at most 4000 points and its pressure clamped', () => {
    // A tight spiral drawn with a shaking hand: more than 4000 points survive 0.6 px.
    const raw: PenPoint[] = Array.from({ length: 10_000 }, (_, i) => {
      const t = i / 6;
      const r = 40 + t * 2 + (i % 2 ? 0.9 : -0.9);
      return [2500 + r * Math.cos(t), 50 + r * Math.sin(t), 140];
    });
    const stroke = penStroke('id', at, { left: 0, top: 0, width: 5000, height: 100 }, raw, '#2C7FB8', 2.6);
    const { pts } = JSON.parse(stroke.data) as { pts: PenPoint[] };
    expect(pts.length).toBeLessThanOrEqual(MAX_POINTS);
    expect(pts.every((p) => p[2] === 100 && Number.isInteger(p[0]) && Number.isInteger(p[1]))).toBe(true);
    expect(pts.length).toBeGreaterThan(3000);
    expect(pts[0]).toEqual([...toBox({ left: 0, top: 0, width: 5000, height: 100 }, raw[0][0], raw[0][1]), 100]);
    // A stroke at the limit is kept point for point.
    const limit: PenPoint[] = Array.from({ length: MAX_POINTS }, (_, i) => [i * 2, i % 2 ? 0 : 9, 50]);
    expect(simplifyStroke(limit)).toHaveLength(MAX_POINTS);
  }, 20_000);

  it('keeps a straight line as its two ends', () => {
    const line: PenPoint[] = Array.from({ length: 50 }, (_, i) => [i, i, 50]);
    expect(simplifyStroke(line)).toEqual([line[0], line[49]]);
  });

  it('draws a smoothed path and a width that follows the pressure', () => {
    expect(
      smoothPath([
        [0, 0],
        [10, 10],
        [20, 0],
      ]),
    ).toBe('M0 0Q10 10 15 5L20 0');
    expect(smoothPath([[3.14159, 2]])).toBe('M3.1 2l0 0.1');
    expect(drawnWidth(2.6, [[0, 0, 50]])).toBe(2.6);
    expect(drawnWidth(2.6, [[0, 0, 100]])).toBe(3.64);
    expect(pressureOf('pen', 0.01)).toBe(5);
    expect(pressureOf('pen', 0.734)).toBe(73);
    expect(pressureOf('mouse', 0.5)).toBe(50);
  });
});

describe('erase and select hit tests', () => {
  const box: Box = { left: 0, top: 0, width: 1000, height: 100 };
  const pen = (pts: PenPoint[], width = 2.6): InkStroke => ({
    id: 'p',
    ...at,
    kind: 'pen',
    color: '#000000',
    width,
    data: JSON.stringify({ pts }),
  });
  const sticker: InkStroke = {
    id: 's',
    ...at,
    kind: 'sticker',
    color: '#000000',
    width: 2.4,
    data: JSON.stringify({ k: 'heart', x: 500, y: 500, s: 70, r: 0 }),
  };
  const line = drawStroke(
    pen([
      [100, 500, 50],
      [300, 500, 50],
    ]),
    box,
  )!;
  const star = drawStroke(sticker, box)!; // centre (500, 50), 70 px wide

  it.each([
    ['on the line', line, 200, 50, true],
    ['within 10 + width of it', line, 200, 62.5, true],
    ['just beyond', line, 200, 62.7, false],
    ['past its end', line, 313, 50, false],
    ['near a sticker centre', star, 540, 50, true], // 35 + 8 = 43
    ['outside the sticker reach', star, 544, 50, false],
  ])('eraser %s', (_, drawn, x, y, hit) => {
    expect(eraserHits(drawn, x, y)).toBe(hit);
  });

  it('select: boxes enlarge by width + 3, taps reach 12 + width', () => {
    expect(strokeBounds(line)).toEqual({ left: 94.4, top: 44.4, right: 305.6, bottom: 55.6 });
    expect(strokeBounds(star)).toEqual({ left: 462, top: 12, right: 538, bottom: 88 });
    expect(tapHits(line, 200, 61)).toBe(true);
    expect(tapHits(line, 200, 62)).toBe(false); // outside the box enlarged by 6
    expect(tapHits(star, 541, 50)).toBe(true);
  });
});

describe('undo history', () => {
  const recorder = () => {
    const log: string[] = [];
    const entry = (name: string) => ({ undo: () => log.push(`undo ${name}`), redo: () => log.push(`redo ${name}`) });
    return { log, entry };
  };

  it('undoes and redoes in order; a new action clears redo', () => {
    const { log, entry } = recorder();
    const h = new UndoHistory();
    h.push(entry('a'));
    h.push(entry('b'));
    expect(h.undo()).toBe(true);
    expect(h.redo()).toBe(true);
    expect(h.undo()).toBe(true);
    h.push(entry('c'));
    expect(h.canRedo).toBe(false);
    expect(h.redo()).toBe(false);
    h.undo();
    h.undo();
    expect(h.undo()).toBe(false);
    expect(log).toEqual(['undo b', 'redo b', 'undo b', 'undo c', 'undo a']);
  });

  it('keeps the last eighty of eighty-one actions', () => {
    const { log, entry } = recorder();
    const h = new UndoHistory();
    for (let i = 1; i <= MAX_UNDO + 1; i++) h.push(entry(String(i)));
    while (h.undo());
    expect(log).toHaveLength(MAX_UNDO);
    expect(log[log.length - 1]).toBe('undo 2');
  });

  it('a combined entry undoes its parts in reverse and redoes them in order', () => {
    const { log, entry } = recorder();
    const both = combine([entry('strokes'), entry('marks')]);
    both.undo();
    both.redo();
    expect(log).toEqual(['undo marks', 'undo strokes', 'redo strokes', 'redo marks']);
  });
});

describe('words and offsets in UTF-16 units', () => {
  // "e\u0301" is two code units for one letter; "𝔊" (U+1D50A) two units for one code point.
  const combining = 'Portanto, agora nenhuma condenac\u0327a\u0303o ha\u0301';
  const astral = 'a 𝔊𝔊 b𝔊 c';

  it('finds words as runs of non-space characters', () => {
    expect(wordsOf(astral)).toEqual([
      { start: 0, end: 1, text: 'a' },
      { start: 2, end: 6, text: '𝔊𝔊' },
      { start: 7, end: 10, text: 'b𝔊' },
      { start: 11, end: 12, text: 'c' },
    ]);
  });

  it.each([
    ['a range inside two words widens to both', combining, 19, 28, 16, 36],
    ['a caret inside a word takes the word', combining, 30, 30, 24, 36],
    ['a range ending between a letter and its mark keeps the whole word', combining, 25, 32, 24, 36],
    ['the last word with its combining acute', combining, 38, 39, 37, 40],
    ['a range of spaces after the last word takes the last word', 'um dois  ', 8, 9, 3, 7],
    ['across astral words', astral, 3, 9, 2, 10],
    ['inside a surrogate pair', astral, 3, 4, 2, 6],
    ['the last astral word', astral, 8, 9, 7, 10],
  ])('%s', (_, text, a, b, start, end) => {
    expect(snapToWords(text, a, b)).toEqual({ start, end });
    expect(text.slice(start, end).trim()).toBe(text.slice(start, end));
  });

  it('gives nothing for a blank text', () => {
    expect(snapToWords('   ', 0, 2)).toBeNull();
  });

  it('spreads a drag over verses: rest of the first, whole middle ones, start of the last', () => {
    const texts: Record<number, string> = { 3: 'alfa beta gama', 4: 'delta 𝔊psilon', 5: 'zeta eta theta' };
    expect(dragRanges({ verse: 5, offset: 6 }, { verse: 3, offset: 7 }, [1, 2, 3, 4, 5, 6], (v) => texts[v])).toEqual([
      { verse: 3, start: 5, end: 14 },
      { verse: 4, start: 0, end: 14 },
      { verse: 5, start: 0, end: 8 },
    ]);
    expect(dragRanges({ verse: 4, offset: 8 }, { verse: 4, offset: 2 }, [4], (v) => texts[v])).toEqual([{ verse: 4, start: 0, end: 14 }]);
  });

  const mark = (start: number, end: number, style: 'highlight' | 'underline', color: TextMark['color']): TextMark => ({
    id: `${start}-${end}-${style}`,
    ...at,
    translationId: 'livre',
    start,
    end,
    quote: '',
    style,
    color,
  });

  it('takes the colour of the last mark covering a place', () => {
    const marks = [mark(0, 10, 'highlight', 'yellow'), mark(5, 8, 'highlight', 'pink'), mark(2, 6, 'underline', 'blue')];
    expect(markAt(marks, 'highlight', 6)?.color).toBe('pink');
    expect(markAt(marks, 'highlight', 8)?.color).toBe('yellow');
    expect(markAt(marks, 'underline', 6)).toBeNull();
    expect(markOver(marks, 'highlight', 9, 20)?.color).toBe('yellow');
    expect(markOver(marks, 'underline', 6, 9)).toBeNull();
  });

  it('writes selected stretches in the note dialect', () => {
    const text = 'Portanto agora 𝔊 nenhuma condenação há';
    const marks = [
      mark(9, 14, 'highlight', 'yellow'),
      mark(14, 17, 'highlight', 'green'),
      mark(18, 25, 'underline', 'blue'),
      mark(20, 30, 'highlight', 'pink'),
    ];
    expect(markedVerseText(text, marks)).toBe('Portanto ==agora 𝔊== <u>ne</u>==nhuma cond==enação há');
    expect(markedVerseText('a   b', [mark(1, 4, 'underline', 'blue')])).toBe('a   b');
  });

  it('keeps letters, digits and spaces for "Onde mais aparece"', () => {
    expect(searchableText('“nenhuma—condenação,” 8:1 há')).toBe('nenhuma condenação 8 1 há');
    expect(searchableText('a\u0301gua')).toBe('a\u0301gua');
  });
});

describe('choosing words by tapping', () => {
  it.each([
    ['one tap selects a word', null, 3, { first: 3, last: 3 }],
    ['a tap on another selects between', { first: 3, last: 3 }, 1, { first: 1, last: 3 }],
    ['a tap on the selected word clears', { first: 3, last: 3 }, 3, null],
    ['a tap after a stretch starts again', { first: 1, last: 3 }, 2, { first: 2, last: 2 }],
  ])('%s', (_, before, index, after) => {
    expect(tapWord(before, index)).toEqual(after);
  });
});

describe('annotation tool choices', () => {
  it('read back what is valid and fall back for the rest; the mode is always off', () => {
    expect(parseToolState(null)).toEqual(DEFAULT_TOOLS);
    expect(parseToolState('not json')).toEqual(DEFAULT_TOOLS);
    expect(
      parseToolState(JSON.stringify({ active: true, tool: 'eraser', color: 'pink', line: 'wavy', widthIdx: 2, penOnly: true })),
    ).toEqual({
      ...DEFAULT_TOOLS,
      tool: 'eraser',
      color: 'pink',
      line: 'wavy',
      widthIdx: 2,
      penOnly: true,
    });
    expect(parseToolState(JSON.stringify({ tool: 'lasso', color: 'red', widthIdx: 3, sticker: 'star', penOnly: 'yes' }))).toEqual(
      DEFAULT_TOOLS,
    );
  });
});
