// The ink layer over the reader's verses: draws the chapter's pen strokes and stickers on the
// verse boxes (measured again whenever the layout, the window or the fonts change) and, in the
// annotation mode, takes the pointer for the pen, the highlighter and underliner, the eraser,
// stickers and the select tool.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type PointerEvent as ReactPointerEvent,
  type ReactNode,
} from 'react';

import type { TextMark } from '../bridge/types/reader';
import type { Desk } from '../reader/useDesk';
import { AnnotationBar } from './AnnotationBar';
import { INK_HEX, NEW_STICKER_SIZE, PEN_WIDTHS, STICKER_WIDTH } from './colors';
import { dragRanges } from './dragMarks';
import {
  drawStroke,
  eraserHits,
  intersects,
  nearestVerse,
  newId,
  penStroke,
  pressureOf,
  stickerRotation,
  smoothPath,
  strokeBounds,
  tapHits,
  toBox,
  type Box,
  type Drawn,
  type PenPoint,
} from './ink';
import type { InkStroke } from '../bridge/types/annotation';
import { textPointAt, textPointNear, type TextPoint } from './locate';
import { SelectionMarker } from './SelectionMarker';
import { stickerPath } from './stickers';
import { annotationTools } from './toolState';
import { markAt } from './words';

type Drag =
  | { kind: 'pen'; pointer: number; points: PenPoint[]; d: string }
  | { kind: 'band'; pointer: number; x0: number; y0: number; x: number; start: TextPoint | null; clientX0: number; clientY0: number }
  | { kind: 'eraser'; pointer: number; hidden: Set<string>; marks: Map<string, TextMark> }
  | { kind: 'select'; pointer: number; x0: number; y0: number; x: number; y: number };

const SELECT_DRAG = 6;

function measure(surface: HTMLElement): Map<number, Box> {
  const origin = surface.getBoundingClientRect();
  const boxes = new Map<number, Box>();
  for (const el of surface.querySelectorAll<HTMLElement>('.verses.study [data-verse]')) {
    if (el.closest('.page-leaf')) continue;
    // The verse's own text, not its line: a wider column that wraps the words alike keeps the box.
    const r = (el.querySelector('.verse-text') ?? el).getBoundingClientRect();
    boxes.set(Number(el.dataset.verse), { left: r.left - origin.left, top: r.top - origin.top, width: r.width, height: r.height });
  }
  return boxes;
}

const sameBoxes = (a: Map<number, Box>, b: Map<number, Box>) =>
  a.size === b.size &&
  [...a].every(([v, x]) => {
    const y = b.get(v);
    return y && y.left === x.left && y.top === x.top && y.width === x.width && y.height === x.height;
  });

export function DrawnInk({ drawn, selected }: { drawn: Drawn; selected: boolean }) {
  const color = drawn.stroke.color;
  const frame = selected ? strokeBounds(drawn) : null;
  return (
    <g data-ink={drawn.stroke.id} data-kind={drawn.kind}>
      {drawn.kind === 'pen' ? (
        <path
          d={smoothPath(drawn.points)}
          stroke={color}
          strokeWidth={drawn.width}
          fill="none"
          strokeLinecap="round"
          strokeLinejoin="round"
        />
      ) : (
        <g transform={`translate(${drawn.x} ${drawn.y}) rotate(${drawn.rotation}) scale(${drawn.size})`}>
          <path
            d={stickerPath(drawn.shape)}
            stroke={color}
            strokeWidth={STICKER_WIDTH}
            vectorEffect="non-scaling-stroke"
            fill="none"
            strokeLinecap="round"
            strokeLinejoin="round"
          />
        </g>
      )}
      {frame && (
        <rect
          className="ink-selected"
          x={frame.left}
          y={frame.top}
          width={frame.right - frame.left}
          height={frame.bottom - frame.top}
          fill="none"
        />
      )}
    </g>
  );
}

export function InkSurface({ desk, children }: { desk: Desk; children: ReactNode }) {
  const { annotation: ann, passage, main } = desk;
  const { tools, active } = ann;
  const surface = useRef<HTMLDivElement>(null);
  const capture = useRef<HTMLDivElement>(null);
  const live = useRef<SVGPathElement>(null);
  const [boxes, setBoxes] = useState<Map<number, Box>>(() => new Map());
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [drag, setDragState] = useState<Drag | null>(null);
  const dragRef = useRef<Drag | null>(null);
  const setDrag = (d: Drag | null) => {
    dragRef.current = d;
    setDragState(d ? { ...d } : null);
  };

  const study = desk.layout === 'study' && desk.columns.length === 0;
  const shown = study && (active || (desk.prefs.mode === 'study' && !desk.prefs.annotationsHidden));

  // Verse boxes follow the layout, the window size and the fonts. They are measured only while
  // there is ink to place or the pen is out: measuring lays the whole new chapter out before it
  // is drawn, and a chapter without ink need not wait for that.
  const inked = shown && (active || ann.strokes.length > 0);
  const remeasure = useCallback(() => {
    const el = surface.current;
    if (!el) return;
    const next = measure(el);
    setBoxes((before) => (sameBoxes(before, next) ? before : next));
    setSize((s) => (s.width === el.clientWidth && s.height === el.clientHeight ? s : { width: el.clientWidth, height: el.clientHeight }));
  }, []);
  useLayoutEffect(() => {
    if (inked) remeasure();
  }, [inked, remeasure, passage, desk.layout, active, desk.prefs, desk.segments]);
  useEffect(() => {
    const el = surface.current;
    if (!el || !inked) return;
    const observer = new ResizeObserver(remeasure);
    observer.observe(el);
    const list = el.querySelector('.verses');
    if (list) observer.observe(list);
    window.addEventListener('resize', remeasure);
    document.fonts?.addEventListener?.('loadingdone', remeasure);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', remeasure);
      document.fonts?.removeEventListener?.('loadingdone', remeasure);
    };
  }, [inked, remeasure, passage]);

  const drawn = useMemo(() => {
    const out: Drawn[] = [];
    for (const s of ann.strokes) {
      const box = boxes.get(s.verse);
      const d = box && s.book === passage.book && s.chapter === passage.chapter ? drawStroke(s, box) : null;
      if (d) out.push(d);
    }
    return out;
  }, [ann.strokes, boxes, passage.book, passage.chapter]);

  const textOf = useCallback((verse: number) => passage.rows.find((r) => r.verse === verse)?.texts[main.id] ?? '', [passage.rows, main.id]);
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

  const onDown = (e: ReactPointerEvent<HTMLDivElement>) => {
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
        const [bx, by] = toBox(boxes.get(verse)!, x, y);
        const r = stickerRotation();
        const stroke: InkStroke = {
          id: newId(),
          ...at(verse),
          kind: 'sticker',
          color: INK_HEX[tools.color],
          width: STICKER_WIDTH,
          data: JSON.stringify({ k: tools.sticker, x: bx, y: by, s: NEW_STICKER_SIZE, r }),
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

  const erase = (d: Extract<Drag, { kind: 'eraser' }>, clientX: number, clientY: number, x: number, y: number) => {
    for (const s of drawn) if (!d.hidden.has(s.stroke.id) && eraserHits(s, x, y)) d.hidden.add(s.stroke.id);
    for (const m of marksAtPoint(clientX, clientY)) d.marks.set(m.id, m);
  };

  const onMove = (e: ReactPointerEvent<HTMLDivElement>) => {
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

  const onUp = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.pointer !== e.pointerId) return;
    setDrag(null);
    const [x, y] = local(e);
    if (d.kind === 'pen') {
      const verse = nearestVerse(boxes, d.points[0][1]);
      if (verse === null) return;
      const width = PEN_WIDTHS[tools.widthIdx]?.[0] ?? PEN_WIDTHS[1][0];
      ann.addStrokes([penStroke(newId(), at(verse), boxes.get(verse)!, d.points, INK_HEX[tools.color], width)]);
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

  const onCancel = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.pointer !== e.pointerId) return;
    setDrag(null); // the eraser's hidden strokes show again
  };

  const hidden = drag?.kind === 'eraser' ? drag.hidden : null;
  const selectedVerses = new Set(ann.marks.filter((m) => ann.selection.marks.has(m.id)).map((m) => m.verse));
  const band =
    drag?.kind === 'band'
      ? tools.tool === 'underline'
        ? { y: drag.y0 + 9, height: 2.5, opacity: 1 }
        : { y: drag.y0 - 11, height: 22, opacity: 0.35 }
      : null;

  return (
    <div ref={surface} className={`ink-surface${active ? ' annotating' : ''}`} data-annotating={active || undefined}>
      {children}
      {inked && size.width > 0 && (
        <svg className="ink-layer" width={size.width} height={size.height} aria-hidden="true" data-strokes={drawn.length}>
          {drawn.map((s) =>
            hidden?.has(s.stroke.id) ? null : <DrawnInk key={s.stroke.id} drawn={s} selected={ann.selection.strokes.has(s.stroke.id)} />,
          )}
          {[...selectedVerses].map((v) => {
            const b = boxes.get(v);
            return b ? (
              <rect
                key={`v${v}`}
                className="ink-selected"
                x={b.left - 4}
                y={b.top - 2}
                width={b.width + 8}
                height={b.height + 4}
                fill="none"
              />
            ) : null;
          })}
          {drag?.kind === 'pen' && (
            <path
              ref={live}
              d={drag.d}
              stroke={INK_HEX[tools.color]}
              strokeWidth={PEN_WIDTHS[tools.widthIdx]?.[0] ?? 2.6}
              fill="none"
              strokeLinecap="round"
              strokeLinejoin="round"
            />
          )}
          {band && drag?.kind === 'band' && (
            <rect
              x={Math.min(drag.x0, drag.x)}
              y={band.y}
              width={Math.abs(drag.x - drag.x0)}
              height={band.height}
              fill={INK_HEX[tools.color]}
              opacity={band.opacity}
            />
          )}
          {drag?.kind === 'select' && (
            <rect
              className="ink-selecting"
              x={Math.min(drag.x0, drag.x)}
              y={Math.min(drag.y0, drag.y)}
              width={Math.abs(drag.x - drag.x0)}
              height={Math.abs(drag.y - drag.y0)}
              fill="none"
            />
          )}
        </svg>
      )}
      {active && study && (
        <div
          ref={capture}
          className="ink-capture"
          data-tool={tools.tool}
          style={{ touchAction: tools.penOnly ? 'pan-x pan-y pinch-zoom' : 'none' }}
          onPointerDown={onDown}
          onPointerMove={onMove}
          onPointerUp={onUp}
          onPointerCancel={onCancel}
        />
      )}
      {active && <AnnotationBar desk={desk} drawn={drawn} boxes={boxes} />}
      {!active && <SelectionMarker desk={desk} />}
    </div>
  );
}
