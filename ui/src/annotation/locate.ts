// Where a point of the ink layer falls in the verse texts: the verse and the character offset
// (UTF-16) inside the main version's text, when the element shows exactly that text.
import { textOffset } from './words';

export interface TextPoint {
  verse: number;
  offset: number;
}

type CaretDocument = Document & {
  caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
};

function caretAt(x: number, y: number): { node: Node; offset: number } | null {
  const doc = document as CaretDocument;
  if (doc.caretPositionFromPoint) {
    const p = doc.caretPositionFromPoint(x, y);
    return p ? { node: p.offsetNode, offset: p.offset } : null;
  }
  const r = document.caretRangeFromPoint?.(x, y);
  return r ? { node: r.startContainer, offset: r.startOffset } : null;
}

// `textOf(verse)` is the main version's text of a verse. The capture surface lets points through
// while it looks.
export function textPointAt(
  clientX: number,
  clientY: number,
  capture: HTMLElement | null,
  textOf: (verse: number) => string | null,
): TextPoint | null {
  const before = capture?.style.pointerEvents;
  if (capture) capture.style.pointerEvents = 'none';
  try {
    const hit = document.elementFromPoint(clientX, clientY);
    const verseText = hit?.closest<HTMLElement>('.verse-text');
    const line = verseText?.closest<HTMLElement>('[data-verse]');
    if (!verseText || !line || line.closest('.page-leaf')) return null;
    const verse = Number(line.dataset.verse);
    if (verseText.textContent !== textOf(verse)) return null;
    const caret = caretAt(clientX, clientY);
    if (!caret || !verseText.contains(caret.node)) return null;
    return { verse, offset: textOffset(verseText, caret.node, caret.offset) };
  } finally {
    if (capture) capture.style.pointerEvents = before ?? '';
  }
}

// The point, else the same point 14, 28 and 44 pixels further along the drag.
export function textPointNear(
  clientX: number,
  clientY: number,
  direction: 1 | -1,
  capture: HTMLElement | null,
  textOf: (verse: number) => string | null,
): TextPoint | null {
  for (const step of [0, 14, 28, 44]) {
    const p = textPointAt(clientX + direction * step, clientY, capture, textOf);
    if (p) return p;
  }
  return null;
}
