// Text anchors of ink: the geometry that ties a pen line or a sticker to the words it was drawn
// on, so that it follows them when the text reflows (another width, font, size or line height).
// A line is cut where it crosses from one text line to the next; each piece keeps the words of
// its text line under (or nearest to) it and its points relative to those words, in hundredths of
// an em: x from the left of the first word, y from the top of its line. Drawing lays the words'
// width out along the lines they now occupy, so a piece whose words wrap is drawn along both.
// Pure functions over rectangles in the ink layer's pixels; the page measures them (anchorDom).
import type { PenPoint, Rect } from './geometry';

export interface WordBox {
  start: number;
  end: number;
  rect: Rect;
}

export interface TextLine {
  top: number;
  bottom: number;
  words: WordBox[];
}

// The words [s, e) of the verse text, their text and their width (hundredths of an em).
export interface AnchorWords {
  s: number;
  e: number;
  q: string;
  w: number;
}
export interface PenPiece extends AnchorWords {
  pts: PenPoint[];
}
export interface PenAnchor {
  t: string;
  p: PenPiece[];
}
export interface StickerAnchor extends AnchorWords {
  t: string;
  x: number;
  y: number;
  z: number;
}

// The bounds the store accepts.
const COORD_X = 100000;
const COORD_Y = 10000;
const MAX_WIDTH = 100000;
const SIZE_MIN = 10;
const SIZE_MAX = 5000;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const toEm = (px: number, em: number) => Math.round((px / em) * 100);

// Word boxes in text order grouped into text lines: a word starts a new line when its middle lies
// below the current line.
export function linesOf(words: readonly WordBox[]): TextLine[] {
  const lines: TextLine[] = [];
  for (const word of words) {
    const line = lines[lines.length - 1];
    const middle = (word.rect.top + word.rect.bottom) / 2;
    if (line && middle < line.bottom && middle > line.top) {
      line.words.push(word);
      line.top = Math.min(line.top, word.rect.top);
      line.bottom = Math.max(line.bottom, word.rect.bottom);
    } else lines.push({ top: word.rect.top, bottom: word.rect.bottom, words: [word] });
  }
  return lines;
}

// The text line nearest to a height (lines split halfway between them).
export function lineAt(lines: readonly TextLine[], y: number): number {
  let best = 0;
  let bestDistance = Infinity;
  lines.forEach((line, i) => {
    const d = y < line.top ? line.top - y : y > line.bottom ? y - line.bottom : 0;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  });
  return best;
}

// The words of a line under [x0, x1], else the nearest one: their range and left and right edges.
export function wordsUnder(line: TextLine, x0: number, x1: number): { start: number; end: number; left: number; right: number } {
  const lo = Math.min(x0, x1);
  const hi = Math.max(x0, x1);
  let under = line.words.filter((w) => w.rect.right >= lo && w.rect.left <= hi);
  if (under.length === 0) {
    const gap = (w: WordBox) => (hi < w.rect.left ? w.rect.left - hi : lo - w.rect.right);
    under = [line.words.reduce((a, b) => (gap(b) < gap(a) ? b : a))];
  }
  return {
    start: under[0].start,
    end: under[under.length - 1].end,
    left: Math.min(...under.map((w) => w.rect.left)),
    right: Math.max(...under.map((w) => w.rect.right)),
  };
}

function wordsAnchor(text: string, line: TextLine, x0: number, x1: number, em: number) {
  const words = wordsUnder(line, x0, x1);
  const anchor: AnchorWords = {
    s: words.start,
    e: words.end,
    q: text.slice(words.start, words.end),
    w: clamp(toEm(words.right - words.left, em), 1, MAX_WIDTH),
  };
  const toLocal = (x: number, y: number): [number, number] => [
    clamp(toEm(x - words.left, em), -COORD_X, COORD_X),
    clamp(toEm(y - line.top, em), -COORD_Y, COORD_Y),
  ];
  return { anchor, toLocal };
}

// The anchor of a finished pen line (layer pixels, already simplified) over a verse's text lines;
// null when the verse shows no words.
export function anchorPen(
  points: readonly PenPoint[],
  lines: readonly TextLine[],
  text: string,
  em: number,
  translation: string,
): PenAnchor | null {
  if (lines.length === 0 || points.length === 0 || !(em > 0)) return null;
  const runs: { line: number; points: PenPoint[] }[] = [];
  for (const p of points) {
    const line = lineAt(lines, p[1]);
    const run = runs[runs.length - 1];
    if (run && run.line === line) run.points.push(p);
    else runs.push({ line, points: [p] });
  }
  const p = runs.map((run): PenPiece => {
    const xs = run.points.map((q) => q[0]);
    const { anchor, toLocal } = wordsAnchor(text, lines[run.line], Math.min(...xs), Math.max(...xs), em);
    return { ...anchor, pts: run.points.map(([x, y, pressure]) => [...toLocal(x, y), clamp(Math.round(pressure), 0, 100)]) };
  });
  return { t: translation, p };
}

// The anchor of a sticker centred at (x, y) and `size` pixels wide.
export function anchorSticker(
  x: number,
  y: number,
  size: number,
  lines: readonly TextLine[],
  text: string,
  em: number,
  translation: string,
): StickerAnchor | null {
  if (lines.length === 0 || !(em > 0)) return null;
  const { anchor, toLocal } = wordsAnchor(text, lines[lineAt(lines, y)], x, x, em);
  const [lx, ly] = toLocal(x, y);
  return { t: translation, ...anchor, x: lx, y: ly, z: clamp(toEm(size, em), SIZE_MIN, SIZE_MAX) };
}

// Where the anchored words are now: one rectangle per text line they occupy, in reading order,
// and the em of their text.
export interface WordsPlace {
  rects: readonly Rect[];
  em: number;
}

// The words' width laid out along their current lines: distance d (pixels from the words' start)
// → the line it falls on and the x there; before the first and past the last line the ends go on.
function along(rects: readonly Rect[], d: number): { line: number; x: number } {
  let start = 0;
  for (let i = 0; i < rects.length - 1; i++) {
    const width = rects[i].right - rects[i].left;
    if (d < start + width) return { line: i, x: rects[i].left + d - start };
    start += width;
  }
  const last = rects.length - 1;
  return { line: last, x: rects[last].left + d - start };
}

// Distances along the words where each line starts.
function lineStarts(rects: readonly Rect[]): number[] {
  let start = 0;
  return rects.map((r) => {
    const at = start;
    start += r.right - r.left;
    return at;
  });
}

// How many pixels one stored unit is: the em, stretched to the words' current width (another
// font family sets the same words wider or narrower).
function unit(words: AnchorWords, place: WordsPlace): { x: number; y: number } {
  const total = place.rects.reduce((sum, r) => sum + r.right - r.left, 0);
  const drawn = (words.w / 100) * place.em;
  return { x: (total > 0 && drawn > 0 ? total / drawn : 1) * (place.em / 100), y: place.em / 100 };
}

// A piece's points on the screen: one path per text line its words now cover (a piece whose
// words wrap is cut where they wrap and drawn along both lines).
export function placePiece(piece: PenPiece, place: WordsPlace): [number, number][][] {
  const { rects } = place;
  if (rects.length === 0) return [];
  const u = unit(piece, place);
  const starts = lineStarts(rects);
  const height = (line: number, y: number) => rects[line].top + y * u.y;
  const paths: [number, number][][] = [];
  let path: [number, number][] = [];
  let before: { d: number; y: number; line: number } | null = null;
  for (const [x, y] of piece.pts) {
    const d = x * u.x;
    const at = along(rects, d);
    // Crossing to another line: end the path at the line's end and go on from the next line's
    // start, at the height interpolated there.
    for (let line: number = before?.line ?? at.line; line !== at.line;) {
      const forward = at.line > line;
      const next = forward ? line + 1 : line - 1;
      const cut = starts[forward ? next : line];
      const t = d === before!.d ? 0 : (cut - before!.d) / (d - before!.d);
      const yc = before!.y + (y - before!.y) * t;
      path.push([forward ? rects[line].right : rects[line].left, height(line, yc)]);
      paths.push(path);
      path = [[forward ? rects[next].left : rects[next].right, height(next, yc)]];
      line = next;
    }
    path.push([at.x, height(at.line, y)]);
    before = { d, y, line: at.line };
  }
  paths.push(path);
  return paths;
}

// A sticker's centre and size on the screen.
export function placeSticker(anchor: StickerAnchor, place: WordsPlace): { x: number; y: number; size: number } | null {
  if (place.rects.length === 0) return null;
  const u = unit(anchor, place);
  const at = along(place.rects, anchor.x * u.x);
  return { x: at.x, y: place.rects[at.line].top + anchor.y * u.y, size: anchor.z * u.y };
}

// The anchor of stored data when it is one for this translation and these words are still there.
export function usableAnchor<A extends { t: string }>(
  anchor: A | undefined | null,
  translation: string,
  text: string,
  pieces: (a: A) => readonly AnchorWords[],
): A | null {
  if (!anchor || anchor.t !== translation) return null;
  return pieces(anchor).every((w) => text.slice(w.s, w.e) === w.q) ? anchor : null;
}
