// Ink strokes as stored: pen lines in the verse box's own coordinates and stickers, and their
// conversion to and from the screen. A verse box is the rectangle of a verse's line relative to
// the ink layer; box coordinates run 0..1000 across its width and height, so ink keeps its place
// on its verse when the font size, the line height or the window width change. New strokes also
// carry a text anchor (anchor.ts) that keeps them on their words as the text reflows; the box
// coordinates stay beside it for older readers and other translations.
import type { InkStroke } from '../bridge/types/annotation';
import { placePiece, placeSticker, usableAnchor, type PenAnchor, type StickerAnchor, type WordsPlace } from './anchor';
import type { PenPoint, Rect } from './geometry';

export type { PenPoint, Rect } from './geometry';

export interface PenData {
  pts: PenPoint[];
  anchor?: PenAnchor | null;
}
export interface StickerData {
  k: string;
  x: number;
  y: number;
  s: number;
  r: number;
  anchor?: StickerAnchor | null;
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const COORD_MIN = -2000;
export const COORD_MAX = 4000;
export const MAX_POINTS = 4000;
export const MAX_DATA_LENGTH = 60000;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export function toBox(box: Box, px: number, py: number): [number, number] {
  return [
    clamp(Math.round(((px - box.left) / Math.max(1, box.width)) * 1000), COORD_MIN, COORD_MAX),
    clamp(Math.round(((py - box.top) / Math.max(1, box.height)) * 1000), COORD_MIN, COORD_MAX),
  ];
}

export function toScreen(box: Box, x: number, y: number): [number, number] {
  return [box.left + (x / 1000) * box.width, box.top + (y / 1000) * box.height];
}

// The verse whose box is vertically nearest to a point (distance 0 inside it).
export function nearestVerse(boxes: ReadonlyMap<number, Box>, py: number): number | null {
  let best: number | null = null;
  let bestDistance = Infinity;
  for (const [verse, b] of boxes) {
    const d = py < b.top ? b.top - py : py > b.top + b.height ? py - b.top - b.height : 0;
    if (d < bestDistance) {
      bestDistance = d;
      best = verse;
    }
  }
  return best;
}

// Ramer–Douglas–Peucker: the points that keep the line within `tolerance` pixels.
export function simplify<P extends readonly number[]>(points: readonly P[], tolerance: number): P[] {
  if (points.length < 3) return [...points];
  const keep = new Uint8Array(points.length);
  keep[0] = 1;
  keep[points.length - 1] = 1;
  const stack: [number, number][] = [[0, points.length - 1]];
  while (stack.length) {
    const [a, b] = stack.pop()!;
    let worst = -1;
    let worstDistance = tolerance;
    for (let i = a + 1; i < b; i++) {
      const d = segmentDistance(points[i][0], points[i][1], points[a][0], points[a][1], points[b][0], points[b][1]);
      if (d > worstDistance) {
        worstDistance = d;
        worst = i;
      }
    }
    if (worst >= 0) {
      keep[worst] = 1;
      stack.push([a, worst], [worst, b]);
    }
  }
  return points.filter((_, i) => keep[i]);
}

// Simplified at 0.6 px, then at 1, 1.6, 2.56 … px (from the original points each time) until at
// most 4000 points remain.
export function simplifyStroke<P extends readonly number[]>(points: readonly P[]): P[] {
  let out = simplify(points, 0.6);
  for (let tolerance = 1; out.length > MAX_POINTS; tolerance *= 1.6) out = simplify(points, tolerance);
  return out;
}

// The anchor of a finished line's simplified points, when its verse's words can be measured.
export type PenAnchorOf = (simplified: PenPoint[]) => PenAnchor | null;

// A finished pen line in layer pixels [x, y, pressure] as a stroke of one verse; `anchor` (when
// the verse's words could be measured) ties its simplified points to the words under them.
export function penStroke(
  id: string,
  at: { book: number; chapter: number; verse: number },
  box: Box,
  points: readonly PenPoint[],
  color: string,
  width: number,
  anchor?: PenAnchorOf,
): InkStroke {
  const simplified = simplifyStroke(points);
  const pts = simplified.map(([px, py, p]): PenPoint => [...toBox(box, px, py), clamp(Math.round(p), 0, 100)]);
  // The anchor doubles the points; a line too long to keep both (the store takes 60,000 code
  // units) keeps only its box coordinates, as older strokes do.
  const a = anchor?.(simplified);
  const anchored = a ? JSON.stringify({ pts, anchor: a }) : null;
  const data = anchored && anchored.length <= MAX_DATA_LENGTH ? anchored : JSON.stringify({ pts });
  return { id, ...at, kind: 'pen', color, width, data };
}

export function segmentDistance(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const dx = bx - ax;
  const dy = by - ay;
  const len = dx * dx + dy * dy;
  const t = len === 0 ? 0 : clamp(((px - ax) * dx + (py - ay) * dy) / len, 0, 1);
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The smoothed path of a line through screen points: a quadratic curve through each middle point
// to the midpoint of it and the next, a straight line to the last; a single point is a dot.
export function smoothPath(points: readonly (readonly number[])[]): string {
  const r = (v: number) => Math.round(v * 10) / 10;
  if (points.length === 0) return '';
  const [x0, y0] = points[0];
  if (points.length === 1) return `M${r(x0)} ${r(y0)}l0 0.1`;
  let d = `M${r(x0)} ${r(y0)}`;
  for (let i = 1; i < points.length - 1; i++) {
    const [x, y] = points[i];
    const [nx, ny] = points[i + 1];
    d += `Q${r(x)} ${r(y)} ${r((x + nx) / 2)} ${r((y + ny) / 2)}`;
  }
  const [lx, ly] = points[points.length - 1];
  return `${d}L${r(lx)} ${r(ly)}`;
}

// The drawn width: width × (0.6 + average pressure / 100 × 0.8), to two decimals.
export function drawnWidth(width: number, pts: readonly PenPoint[]): number {
  const avg = pts.length ? pts.reduce((s, p) => s + p[2], 0) / pts.length : 50;
  return Math.round(width * (0.6 + (avg / 100) * 0.8) * 100) / 100;
}

function parsePenData(stroke: InkStroke): PenData {
  try {
    const data = JSON.parse(stroke.data) as PenData;
    return Array.isArray(data.pts) ? data : { pts: [] };
  } catch {
    return { pts: [] };
  }
}

export const parsePen = (stroke: InkStroke): PenPoint[] => parsePenData(stroke).pts;

export function parseSticker(stroke: InkStroke): StickerData | null {
  try {
    const d = JSON.parse(stroke.data) as StickerData;
    return typeof d.x === 'number' && typeof d.y === 'number'
      ? { k: d.k, x: d.x, y: d.y, s: d.s || 70, r: d.r || 0, anchor: d.anchor }
      : null;
  } catch {
    return null;
  }
}

// A stroke as drawn on the screen: a pen line's points (all of them, and cut into the paths
// drawn: more than one when its words wrap), or a sticker's centre and size.
export type Drawn =
  | { stroke: InkStroke; kind: 'pen'; points: [number, number][]; paths: [number, number][][]; width: number }
  | { stroke: InkStroke; kind: 'sticker'; x: number; y: number; size: number; rotation: number; shape: string };

// What anchored drawing needs of a verse: the text its translation shows there and where a range
// of its words lies now.
export interface ShownWords {
  translation: string;
  text: string;
  place: (start: number, end: number) => WordsPlace | null;
}

// A stroke on the screen: on its words when it has an anchor for the shown text and they can be
// measured, else from its verse-box coordinates.
export function drawStroke(stroke: InkStroke, box: Box, words?: ShownWords): Drawn | null {
  if (stroke.kind === 'sticker') {
    const s = parseSticker(stroke);
    if (!s) return null;
    const a = words && usableAnchor(s.anchor, words.translation, words.text, (x) => [x]);
    const placed = a && words.place(a.s, a.e);
    const on = a && placed ? placeSticker(a, placed) : null;
    if (on) return { stroke, kind: 'sticker', ...on, rotation: s.r, shape: s.k };
    const [x, y] = toScreen(box, s.x, s.y);
    return { stroke, kind: 'sticker', x, y, size: (s.s / 1000) * box.width, rotation: s.r, shape: s.k };
  }
  const data = parsePenData(stroke);
  if (data.pts.length === 0) return null;
  const width = drawnWidth(stroke.width, data.pts);
  const a = words && usableAnchor(data.anchor, words.translation, words.text, (x) => x.p);
  const placed = a ? a.p.map((piece) => words.place(piece.s, piece.e)) : [];
  if (a && placed.every((p): p is WordsPlace => p !== null)) {
    const paths = a.p.flatMap((piece, i) => placePiece(piece, placed[i]));
    if (paths.length) return { stroke, kind: 'pen', points: paths.flat(), paths, width };
  }
  const points = data.pts.map(([x, y]) => toScreen(box, x, y));
  return { stroke, kind: 'pen', points, paths: [points], width };
}

// Whether the eraser at (px, py) takes a drawn stroke: a line passing within 10 + its width, a
// sticker whose centre is closer than half its size + 8.
export function eraserHits(d: Drawn, px: number, py: number): boolean {
  if (d.kind === 'sticker') return Math.hypot(d.x - px, d.y - py) < d.size * 0.5 + 8;
  return passesWithin(d.paths, px, py, 10 + d.stroke.width);
}

function passesWithin(paths: readonly (readonly [number, number][])[], px: number, py: number, reach: number): boolean {
  for (const pts of paths) {
    if (pts.length === 1 && Math.hypot(pts[0][0] - px, pts[0][1] - py) <= reach) return true;
    for (let i = 1; i < pts.length; i++)
      if (segmentDistance(px, py, pts[i - 1][0], pts[i - 1][1], pts[i][0], pts[i][1]) <= reach) return true;
  }
  return false;
}

// The box the select tool tests: the points enlarged by the width + 3; a sticker's centre ± half
// its size + 3.
export function strokeBounds(d: Drawn): Rect {
  if (d.kind === 'sticker') {
    const h = d.size / 2 + 3;
    return { left: d.x - h, top: d.y - h, right: d.x + h, bottom: d.y + h };
  }
  const xs = d.points.map((p) => p[0]);
  const ys = d.points.map((p) => p[1]);
  const m = d.stroke.width + 3;
  return { left: Math.min(...xs) - m, top: Math.min(...ys) - m, right: Math.max(...xs) + m, bottom: Math.max(...ys) + m };
}

export const intersects = (a: Rect, b: Rect) => a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;

// A tap of the select tool takes a stroke whose box enlarged by 6 contains the point and which is
// a sticker or passes within 12 + its width.
export function tapHits(d: Drawn, px: number, py: number): boolean {
  const b = strokeBounds(d);
  if (px < b.left - 6 || px > b.right + 6 || py < b.top - 6 || py > b.bottom + 6) return false;
  if (d.kind === 'sticker') return true;
  return passesWithin(d.paths, px, py, 12 + d.stroke.width);
}

// Pressure 0..100 from a pointer: a pen's reported pressure × 100 (at least 5), 50 otherwise.
export function pressureOf(pointerType: string, pressure: number): number {
  return pointerType === 'pen' ? Math.max(5, Math.round(pressure * 100)) : 50;
}

export function newId(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

// A new sticker's tilt: a whole number of degrees from −12 to 12.
export const stickerRotation = () => Math.floor(Math.random() * 25) - 12;
