// The pointer on the capture surface of the annotation mode, one pointer at a time: the pen's
// live line and the finished stroke (anchored on the words under it), stickers, the highlighter
// and underliner band, the eraser and the select tool.
import { useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';

import type { InkStroke } from '../bridge/types/annotation';
import type { TextMark } from '../bridge/types/reader';
import type { Desk } from '../reader/useDesk';
import type { StickerAnchor } from './anchor';
import { INK_HEX, NEW_STICKER_SIZE, PEN_WIDTHS, STICKER_WIDTH } from './colors';
import { dragRanges } from './dragMarks';
import {
  eraserHits,
  intersects,
  nearestVerse,
  newId,
  penStroke,
  pressureOf,
  stickerRotation,
  strokeBounds,
  tapHits,
  toBox,
  type Box,
  type Drawn,
  type PenAnchorOf,
  type PenPoint,
} from './ink';
import { textPointAt, textPointNear, type TextPoint } from './locate';
import { annotationTools } from './toolState';
import { markAt } from './words';

export type Drag =
  | { kind: 'pen'; pointer: number; points: PenPoint[]; d: string }
  | { kind: 'band'; pointer: number; x0: number; y0: number; x: number; start: TextPoint | null; clientX0: number; clientY0: number }
  | { kind: 'eraser'; pointer: number; hidden: Set<string>; marks: Map<string, TextMark> }
  | { kind: 'select'; pointer: number; x0: number; y0: number; x: number; y: number };

const SELECT_DRAG = 6;

export interface InkPointerInput {
  desk: Desk;
  surface: RefObject<HTMLElement | null>;
  capture: RefObject<HTMLElement | null>;
  live: RefObject<SVGPathElement | null>;
  boxes: ReadonlyMap<number, Box>;
  drawn: readonly Drawn[];
  textOf: (verse: number) => string;
  penAnchor: (verse: number) => PenAnchorOf;
  stickerAnchor: (verse: number, x: number, y: number, size: number) => StickerAnchor | null;
}

export function useInkPointer({ desk, surface, capture, live, boxes, drawn, textOf, penAnchor, stickerAnchor }: InkPointerInput) {
  const { annotation: ann, passage, main } = desk;
  const { tools, active } = ann;
  const [drag, setDragState] = useState<Drag | null>(null);
  const dragRef = useRef<Drag | null>(null);
  const setDrag = (d: Drag | null) => {
    dragRef.current = d;
    setDragState(d ? { ...d } : null);
  };

  const local = (e: { clientX: number; clientY: number }) => {
    const r = surface.current!.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top] as const;
  };
  const at = (verse: number) => ({ book: passage.book, chapter: passage.chapter, verse });
  const marksAtPoint = (clientX: number, clientY: number): TextMark[] => {
    const p = textPointAt(clientX, clientY, capture.current, textOf);
    if (!p) return [];
    return (['highlight', 'underline'] as const)
      .map((style) =>
        markAt(
          ann.marks.filter((m) => m.verse === p.verse),
          style,
          p.offset,
        ),
      )
      .filter((m): m is TextMark => !!m);
  };

  const erase = (d: Extract<Drag, { kind: 'eraser' }>, clientX: number, clientY: number, x: number, y: number) => {
    for (const s of drawn) if (!d.hidden.has(s.stroke.id) && eraserHits(s, x, y)) d.hidden.add(s.stroke.id);
    for (const m of marksAtPoint(clientX, clientY)) d.marks.set(m.id, m);
  };

  const onPointerDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (!active || dragRef.current) return;
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    if (e.pointerType === 'touch' && tools.penOnly) return;
    if (e.pointerType === 'pen' && !tools.penOnly) annotationTools.update({ penOnly: true });
    e.preventDefault();
    e.currentTarget.setPointerCapture?.(e.pointerId);
    const [x, y] = local(e);
    const pointer = e.pointerId;
    switch (tools.tool) {
      case 'pen': {
        const d = `M${x} ${y}`;
        setDrag({ kind: 'pen', pointer, points: [[x, y, pressureOf(e.pointerType, e.pressure)]], d });
        return;
      }
      case 'sticker': {
        const verse = nearestVerse(boxes, y);
        if (verse === null) return;
        const box = boxes.get(verse)!;
        const [bx, by] = toBox(box, x, y);
        const r = stickerRotation();
        const anchor = stickerAnchor(verse, x, y, (NEW_STICKER_SIZE / 1000) * box.width);
        const stroke: InkStroke = {
          id: newId(),
          ...at(verse),
          kind: 'sticker',
          color: INK_HEX[tools.color],
          width: STICKER_WIDTH,
          data: JSON.stringify({ k: tools.sticker, x: bx, y: by, s: NEW_STICKER_SIZE, r, ...(anchor ? { anchor } : {}) }),
        };
        ann.addStrokes([stroke]);
        return;
      }
      case 'highlight':
      case 'underline':
        setDrag({
          kind: 'band',
          pointer,
          x0: x,
          y0: y,
          x,
          start: textPointNear(e.clientX, e.clientY, 1, capture.current, textOf),
          clientX0: e.clientX,
          clientY0: e.clientY,
        });
        return;
      case 'eraser': {
        const d: Drag = { kind: 'eraser', pointer, hidden: new Set(), marks: new Map() };
        dragRef.current = d;
        erase(d, e.clientX, e.clientY, x, y);
        setDrag(d);
        return;
      }
      case 'select':
        setDrag({ kind: 'select', pointer, x0: x, y0: y, x, y });
    }
  };

  const onPointerMove = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.pointer !== e.pointerId) return;
    const events = e.nativeEvent.getCoalescedEvents?.() ?? [];
    const all = events.length ? events : [e.nativeEvent];
    if (d.kind === 'pen') {
      for (const ev of all) {
        const [x, y] = local(ev);
        d.points.push([x, y, pressureOf(ev.pointerType, ev.pressure)]);
        d.d += `L${Math.round(x * 10) / 10} ${Math.round(y * 10) / 10}`;
      }
      // Drawn straight into the live path: no page update per pointer event.
      live.current?.setAttribute('d', d.d);
      return;
    }
    const [x, y] = local(e);
    if (d.kind === 'band') setDrag({ ...d, x });
    else if (d.kind === 'select') setDrag({ ...d, x, y });
    else if (d.kind === 'eraser') {
      const before = d.hidden.size;
      for (const ev of all) {
        const [ex, ey] = local(ev);
        erase(d, ev.clientX, ev.clientY, ex, ey);
      }
      if (d.hidden.size !== before) setDrag(d);
    }
  };

  const onPointerUp = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.pointer !== e.pointerId) return;
    setDrag(null);
    const [x, y] = local(e);
    if (d.kind === 'pen') {
      const verse = nearestVerse(boxes, d.points[0][1]);
      if (verse === null) return;
      const width = PEN_WIDTHS[tools.widthIdx]?.[0] ?? PEN_WIDTHS[1][0];
      ann.addStrokes([penStroke(newId(), at(verse), boxes.get(verse)!, d.points, INK_HEX[tools.color], width, penAnchor(verse))]);
    } else if (d.kind === 'band') {
      const end = textPointNear(e.clientX, e.clientY, -1, capture.current, textOf);
      if (!d.start || !end) return;
      const style = tools.tool === 'underline' ? 'underline' : 'highlight';
      const verses = passage.rows.map((r) => r.verse);
      ann.setMarks(
        dragRanges(d.start, end, verses, textOf).map((r) => ({
          at: { ...at(r.verse), translationId: main.id, start: r.start, end: r.end },
          text: textOf(r.verse),
          style,
          color: tools.color,
          line: tools.line,
        })),
      );
    } else if (d.kind === 'eraser') {
      ann.remove(
        drawn.filter((s) => d.hidden.has(s.stroke.id)).map((s) => s.stroke),
        [...d.marks.values()],
      );
    } else if (d.kind === 'select') {
      if (Math.hypot(x - d.x0, y - d.y0) >= SELECT_DRAG) {
        const rect = { left: Math.min(d.x0, x), top: Math.min(d.y0, y), right: Math.max(d.x0, x), bottom: Math.max(d.y0, y) };
        const strokes = drawn.filter((s) => intersects(strokeBounds(s), rect)).map((s) => s.stroke.id);
        const verses = [...boxes].filter(([, b]) =>
          intersects({ left: b.left, top: b.top, right: b.left + b.width, bottom: b.top + b.height }, rect),
        );
        const marks = ann.marks.filter((m) => verses.some(([v]) => v === m.verse)).map((m) => m.id);
        ann.select({ strokes: new Set(strokes), marks: new Set(marks) });
      } else {
        const hit = [...drawn].reverse().find((s) => tapHits(s, x, y));
        if (hit) ann.select({ strokes: new Set([hit.stroke.id]), marks: new Set() });
        else ann.select({ strokes: new Set(), marks: new Set(marksAtPoint(e.clientX, e.clientY).map((m) => m.id)) });
      }
    }
  };

  const onPointerCancel = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.pointer !== e.pointerId) return;
    setDrag(null); // the eraser's hidden strokes show again
  };

  return { drag, handlers: { onPointerDown, onPointerMove, onPointerUp, onPointerCancel } };
}
