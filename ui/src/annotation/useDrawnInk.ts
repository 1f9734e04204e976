// The chapter's strokes placed on the screen, and the anchoring of new ones: a stroke with a text
// anchor for the shown translation is drawn on its words as they lie now, any other from its
// verse box. Placed again on every layout change.
import { useCallback, useMemo, type RefObject } from 'react';

import type { InkStroke } from '../bridge/types/annotation';
import type { PassageView } from '../bridge/types/reader';
import { anchorPen, anchorSticker } from './anchor';
import { measureLines, verseTextOf, wordsMeasurer } from './anchorDom';
import { drawStroke, type Box, type Drawn, type PenPoint } from './ink';

export function useDrawnInk(
  surface: RefObject<HTMLElement | null>,
  strokes: readonly InkStroke[],
  boxes: ReadonlyMap<number, Box>,
  layout: number,
  passage: PassageView,
  translation: string,
) {
  const textOf = useCallback(
    (verse: number) => passage.rows.find((r) => r.verse === verse)?.texts[translation] ?? '',
    [passage.rows, translation],
  );

  const drawn = useMemo(() => {
    const out: Drawn[] = [];
    const el = surface.current;
    if (!el || boxes.size === 0) return out;
    const place = wordsMeasurer(el);
    for (const s of strokes) {
      const box = boxes.get(s.verse);
      if (!box || s.book !== passage.book || s.chapter !== passage.chapter) continue;
      const text = textOf(s.verse);
      const d = drawStroke(s, box, { translation, text, place: (start, end) => place(s.verse, text, start, end) });
      if (d) out.push(d);
    }
    return out;
    // `layout` stands for the page's layout, which moves the words.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [strokes, boxes, layout, passage.book, passage.chapter, textOf, translation, surface]);

  // The text lines of a verse as they are on the screen now (nothing when its element does not
  // show the translation's text, or runs right to left: anchors lay words out left to right, so
  // such ink keeps to its verse box).
  const linesOf = useCallback(
    (verse: number) => {
      const el = surface.current;
      const text = textOf(verse);
      const verseText = el && text ? verseTextOf(el, verse, text) : null;
      if (!verseText || getComputedStyle(verseText).direction === 'rtl') return null;
      return { text, ...measureLines(verseText, text, el!.getBoundingClientRect()) };
    },
    [surface, textOf],
  );

  const penAnchor = useCallback(
    (verse: number) => (points: PenPoint[]) => {
      const at = linesOf(verse);
      return at ? anchorPen(points, at.lines, at.text, at.em, translation) : null;
    },
    [linesOf, translation],
  );
  const stickerAnchor = useCallback(
    (verse: number, x: number, y: number, size: number) => {
      const at = linesOf(verse);
      return at ? anchorSticker(x, y, size, at.lines, at.text, at.em, translation) : null;
    },
    [linesOf, translation],
  );

  return { drawn, textOf, penAnchor, stickerAnchor };
}
