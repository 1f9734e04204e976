// The drawing of the ink layer: the placed strokes (the eraser's hidden ones left out), the
// select tool's frames, and the live previews of a drag (the pen's line, the highlighter or
// underliner band, the selecting rectangle).
import type { RefObject } from 'react';

import type { MarkColor } from '../bridge/types/reader';
import { INK_HEX, PEN_WIDTHS, STICKER_WIDTH } from './colors';
import { smoothPath, strokeBounds, type Box, type Drawn } from './ink';
import { stickerPath } from './stickers';
import type { Drag } from './useInkPointer';

export function DrawnInk({ drawn, selected }: { drawn: Drawn; selected: boolean }) {
  const color = drawn.stroke.color;
  const frame = selected ? strokeBounds(drawn) : null;
  return (
    <g data-ink={drawn.stroke.id} data-kind={drawn.kind}>
      {drawn.kind === 'pen' ? (
        <path
          d={drawn.paths.map(smoothPath).join('')}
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

export interface InkLayerProps {
  size: { width: number; height: number };
  drawn: readonly Drawn[];
  boxes: ReadonlyMap<number, Box>;
  selectedStrokes: ReadonlySet<string>;
  selectedVerses: ReadonlySet<number>;
  drag: Drag | null;
  live: RefObject<SVGPathElement | null>;
  tool: string;
  color: MarkColor;
  widthIdx: number;
}

export function InkLayer({ size, drawn, boxes, selectedStrokes, selectedVerses, drag, live, tool, color, widthIdx }: InkLayerProps) {
  const hidden = drag?.kind === 'eraser' ? drag.hidden : null;
  const band =
    drag?.kind === 'band'
      ? tool === 'underline'
        ? { y: drag.y0 + 9, height: 2.5, opacity: 1 }
        : { y: drag.y0 - 11, height: 22, opacity: 0.35 }
      : null;
  return (
    <svg className="ink-layer" width={size.width} height={size.height} aria-hidden="true" data-strokes={drawn.length}>
      {drawn.map((s) =>
        hidden?.has(s.stroke.id) ? null : <DrawnInk key={s.stroke.id} drawn={s} selected={selectedStrokes.has(s.stroke.id)} />,
      )}
      {[...selectedVerses].map((v) => {
        const b = boxes.get(v);
        return b ? (
          <rect key={`v${v}`} className="ink-selected" x={b.left - 4} y={b.top - 2} width={b.width + 8} height={b.height + 4} fill="none" />
        ) : null;
      })}
      {drag?.kind === 'pen' && (
        <path
          ref={live}
          d={drag.d}
          stroke={INK_HEX[color]}
          strokeWidth={PEN_WIDTHS[widthIdx]?.[0] ?? 2.6}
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
          fill={INK_HEX[color]}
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
  );
}
