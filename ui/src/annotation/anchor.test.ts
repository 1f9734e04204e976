import { describe, expect, it } from 'vitest';

import type { InkStroke } from '../bridge/types/annotation';
import {
  anchorPen,
  anchorSticker,
  linesOf,
  placePiece,
  placeSticker,
  usableAnchor,
  type PenAnchor,
  type WordBox,
  type WordsPlace,
} from './anchor';
import { drawStroke, MAX_DATA_LENGTH, penStroke, type PenPoint, type Rect } from './ink';
import { wordsOf } from './words';

const TEXT = 'Cada um de nós agrade ao próximo no que é bom para edificação';

// A monospaced layout of TEXT: `em` pixels per em, each character 0.5 em wide, lines of at most
// `perLine` characters broken between words, line height 1.5 em, starting at (left, top).
function layout(em: number, perLine: number, left = 40, top = 100) {
  const ch = em / 2;
  const boxes: WordBox[] = [];
  let line = 0;
  let col = 0;
  for (const w of wordsOf(TEXT)) {
    const len = w.end - w.start;
    if (col > 0 && col + len > perLine) {
      line += 1;
      col = 0;
    }
    const y = top + line * em * 1.5;
    boxes.push({ start: w.start, end: w.end, rect: { left: left + col * ch, right: left + (col + len) * ch, top: y, bottom: y + em } });
    col += len + 1;
  }
  const place = (start: number, end: number): WordsPlace => {
    const rects: Rect[] = [];
    for (const b of boxes.filter((x) => x.start < end && x.end > start)) {
      const last = rects[rects.length - 1];
      if (last && last.top === b.rect.top) last.right = b.rect.right;
      else rects.push({ ...b.rect });
    }
    return { rects, em };
  };
  const word = (w: string) => boxes.find((b) => TEXT.slice(b.start, b.end) === w)!;
  return { em, lines: linesOf(boxes), place, word };
}

// A horizontal line under words of one text line, 0.9 em below its top.
const under = (l: ReturnType<typeof layout>, first: string, last: string, steps = 8): PenPoint[] => {
  const a = l.word(first).rect;
  const b = l.word(last).rect;
  return Array.from({ length: steps + 1 }, (_, i) => [a.left + ((b.right - a.left) * i) / steps, a.top + 0.9 * l.em, 50] as PenPoint);
};

// The words whose boxes a point lies in horizontally, on the line under which it is drawn.
const wordsAt = (l: ReturnType<typeof layout>, [x, y]: readonly number[]) =>
  l.lines
    .filter((line) => y >= line.top && y <= line.bottom + l.em * 0.5)
    .flatMap((line) => line.words.filter((w) => x >= w.rect.left - 1 && x <= w.rect.right + 1))
    .map((w) => TEXT.slice(w.start, w.end));

describe('text anchors', () => {
  const wide = layout(20, 70);

  it('groups word boxes into text lines', () => {
    expect(wide.lines.map((line) => line.words.map((w) => TEXT.slice(w.start, w.end)).join(' '))).toEqual([
      'Cada um de nós agrade ao próximo no que é bom para edificação',
    ]);
    expect(layout(20, 24).lines.map((line) => line.words.length)).toEqual([6, 5, 2]);
  });

  it('cuts a line where it crosses text lines and anchors each piece on its own words', () => {
    const narrow = layout(20, 24); // "Cada um de nós agrade ao" / "próximo no que é bom" / "para edificação"
    const pts = [...under(narrow, 'agrade', 'ao', 4), ...under(narrow, 'próximo', 'no', 4)];
    const anchor = anchorPen(pts, narrow.lines, TEXT, narrow.em, 'livre')!;
    expect(anchor.t).toBe('livre');
    expect(anchor.p.map((p) => p.q)).toEqual(['agrade ao', 'próximo no']);
    expect(anchor.p.map((p) => p.pts.length)).toEqual([5, 5]);
    // Relative to the words, in hundredths of an em: starts at their left, 0.9 em below the top.
    expect(anchor.p[0].pts[0]).toEqual([0, 90, 50]);
    expect(anchor.p[0].w).toBe(450); // 9 characters of 0.5 em
  });

  it('takes the nearest word when the line runs beside the text', () => {
    const pts: PenPoint[] = [
      [wide.word('edificação').rect.right + 30, 118, 50],
      [wide.word('edificação').rect.right + 60, 118, 50],
    ];
    expect(anchorPen(pts, wide.lines, TEXT, 20, 'livre')!.p.map((p) => p.q)).toEqual(['edificação']);
  });

  // Drawn at one layout, redrawn at others: every point lands on the same words.
  it.each([
    ['the same layout', layout(20, 70)],
    ['a wider column starting elsewhere', layout(20, 90, 300, 40)],
    ['font 150 %', layout(30, 70)],
    ['a phone width', layout(20, 24)],
    ['a phone width at font 150 %', layout(30, 16)],
  ])('keeps a line under "agrade ao próximo" at %s', (_, next) => {
    const anchor = anchorPen(under(wide, 'agrade', 'próximo'), wide.lines, TEXT, wide.em, 'livre')!;
    expect(anchor.p).toHaveLength(1);
    const paths = anchor.p.flatMap((piece) => placePiece(piece, next.place(piece.s, piece.e)));
    const words = new Set(paths.flat().flatMap((p) => wordsAt(next, p)));
    expect([...words].sort()).toEqual(['agrade', 'ao', 'próximo']);
    for (const [x, y] of paths.flat()) {
      const line = next.lines.find((l) => y > l.top && y < l.bottom)!;
      expect(line, `${x},${y}`).toBeTruthy();
      expect(y - line.top).toBeCloseTo(0.9 * next.em, 5);
    }
  });

  it('draws a piece whose words now wrap along both lines, cut where they wrap', () => {
    const anchor = anchorPen(under(wide, 'agrade', 'próximo'), wide.lines, TEXT, wide.em, 'livre')!;
    const narrow = layout(20, 24); // "agrade ao" ends line 1, "próximo" starts line 2
    const place = narrow.place(anchor.p[0].s, anchor.p[0].e);
    expect(place.rects).toHaveLength(2);
    const paths = placePiece(anchor.p[0], place);
    expect(paths).toHaveLength(2);
    paths.forEach((path, i) => {
      for (const [x, y] of path) {
        expect(x).toBeGreaterThanOrEqual(place.rects[i].left - 0.01);
        expect(x).toBeLessThanOrEqual(place.rects[i].right + 0.01);
        expect(y).toBeCloseTo(place.rects[i].top + 0.9 * narrow.em, 5);
      }
    });
    // The cut ends the first line at its words' right edge and goes on at the next line's left.
    expect(paths[0][paths[0].length - 1][0]).toBeCloseTo(place.rects[0].right, 5);
    expect(paths[1][0][0]).toBeCloseTo(place.rects[1].left, 5);
  });

  it('keeps a sticker on its word and scales it with the font', () => {
    const meio = wide.word('próximo').rect;
    const x = (meio.left + meio.right) / 2;
    const y = (meio.top + meio.bottom) / 2;
    const anchor = anchorSticker(x, y, 40, wide.lines, TEXT, wide.em, 'livre')!;
    expect(anchor.q).toBe('próximo');
    expect(anchor.z).toBe(200); // 40 px at 20 px per em
    const big = layout(30, 16);
    const at = placeSticker(anchor, big.place(anchor.s, anchor.e))!;
    expect(wordsAt(big, [at.x, at.y])).toEqual(['próximo']);
    expect(at.size).toBe(60);
  });

  it('is used only for the translation and the words it was drawn on', () => {
    const anchor: PenAnchor = { t: 'livre', p: [{ s: 5, e: 7, q: 'um', w: 100, pts: [[0, 90, 50]] }] };
    const pieces = (a: PenAnchor) => a.p;
    expect(usableAnchor(anchor, 'livre', TEXT, pieces)).toBe(anchor);
    expect(usableAnchor(anchor, 'web', TEXT, pieces)).toBeNull();
    expect(usableAnchor(anchor, 'livre', `X${TEXT}`, pieces)).toBeNull(); // the text changed
    expect(usableAnchor(null, 'livre', TEXT, pieces)).toBeNull();
  });
});

describe('drawing anchored strokes', () => {
  const box = { left: 40, top: 100, width: 600, height: 40 };
  const l = layout(20, 24);
  const anchor: PenAnchor = {
    t: 'livre',
    p: [
      {
        s: 5,
        e: 7,
        q: 'um',
        w: 100,
        pts: [
          [0, 90, 50],
          [100, 90, 50],
        ],
      },
    ],
  };
  const stroke = (data: object): InkStroke => ({
    id: 'a',
    book: 45,
    chapter: 15,
    verse: 2,
    kind: 'pen',
    color: '#2C7FB8',
    width: 2.6,
    data: JSON.stringify(data),
  });
  const shown = (translation: string, text = TEXT) => ({ translation, text, place: l.place });
  const boxPoints = [
    [40, 120],
    [340, 120],
  ];

  it.each([
    [
      'on its words in its translation',
      stroke({
        pts: [
          [0, 500, 50],
          [500, 500, 50],
        ],
        anchor,
      }),
      shown('livre'),
      [
        [l.word('um').rect.left, 118],
        [l.word('um').rect.right, 118],
      ],
    ],
    [
      'from the box in another translation',
      stroke({
        pts: [
          [0, 500, 50],
          [500, 500, 50],
        ],
        anchor,
      }),
      shown('web'),
      boxPoints,
    ],
    [
      'from the box when the words are not shown',
      stroke({
        pts: [
          [0, 500, 50],
          [500, 500, 50],
        ],
        anchor,
      }),
      { ...shown('livre'), place: () => null },
      boxPoints,
    ],
    [
      'an old stroke from the box',
      stroke({
        pts: [
          [0, 500, 50],
          [500, 500, 50],
        ],
      }),
      shown('livre'),
      boxPoints,
    ],
  ])('%s', (_, s, words, points) => {
    const d = drawStroke(s, box, words)!;
    expect(d.kind).toBe('pen');
    if (d.kind === 'pen') expect(d.points).toEqual(points);
  });
});

describe('storing anchored lines', () => {
  const box = { left: 0, top: 0, width: 1000, height: 1000 };
  const at = { book: 45, chapter: 15, verse: 2 };
  const line = (n: number): PenPoint[] => Array.from({ length: n }, (_, i) => [i % 2 ? 900 : 100, 100 + i * 0.25, 50]);
  const parsed = (data: string) => JSON.parse(data) as { pts: PenPoint[]; anchor?: PenAnchor };
  const anchorOf = (pts: PenPoint[]): PenAnchor => ({ t: 'livre', p: [{ s: 5, e: 7, q: 'um', w: 100, pts }] });

  it('keeps the anchor beside the box coordinates', () => {
    const data = parsed(penStroke('a', at, box, line(20), '#2C7FB8', 2.6, anchorOf).data);
    expect(data.pts.length).toBeGreaterThan(1);
    expect(data.anchor!.p[0].pts).toHaveLength(data.pts.length);
  });

  // A zigzag keeps (nearly) all its 4000 points: with its anchor it would pass what the store
  // takes.
  it('keeps only the box coordinates of a line too long to carry both', () => {
    const stroke = penStroke('a', at, box, line(4000), '#2C7FB8', 2.6, anchorOf);
    expect(stroke.data.length).toBeLessThanOrEqual(MAX_DATA_LENGTH);
    const data = parsed(stroke.data);
    expect(data.pts.length).toBeGreaterThan(3900);
    expect(data.anchor).toBeUndefined();
  });
});
