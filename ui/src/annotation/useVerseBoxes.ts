// The verse boxes of the ink layer (the element `surface` is given to) and its size, measured
// again whenever the layout, the window size or the loaded fonts change. `layout` counts the
// changes of the page's settings and fonts, so that ink anchored on words is placed again even
// when no verse box moved (another font family setting the same lines).
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';

import type { Box } from './ink';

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

// Measured only while `wanted` (there is ink to place or the pen is out): measuring lays the whole
// new chapter out before it is drawn, and a chapter without ink need not wait for that. A new
// `passage` brings new verse elements to watch; `changes` are the other inputs whose change may
// move the text.
export function useVerseBoxes(wanted: boolean, passage: unknown, changes: readonly [unknown, unknown, unknown, unknown]) {
  const [c0, c1, c2, c3] = changes;
  const surface = useRef<HTMLDivElement>(null);
  const [boxes, setBoxes] = useState<Map<number, Box>>(() => new Map());
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [layout, setLayout] = useState(0);
  // A resize moves words only by moving or reshaping verse boxes, so it places the ink again
  // only then; a change of the page's settings or fonts (`relayout`) may move words inside
  // boxes of the same size, and always does.
  const remeasure = useCallback((relayout: boolean) => {
    const el = surface.current;
    if (!el) return;
    const next = measure(el);
    setBoxes((before) => (sameBoxes(before, next) ? before : next));
    setSize((s) => (s.width === el.clientWidth && s.height === el.clientHeight ? s : { width: el.clientWidth, height: el.clientHeight }));
    if (relayout) setLayout((n) => n + 1);
  }, []);
  useLayoutEffect(() => {
    if (wanted) remeasure(true);
  }, [wanted, remeasure, passage, c0, c1, c2, c3]);
  useEffect(() => {
    const el = surface.current;
    if (!el || !wanted) return;
    const resized = () => remeasure(false);
    const fonts = () => remeasure(true);
    const observer = new ResizeObserver(resized);
    observer.observe(el);
    const list = el.querySelector('.verses');
    if (list) observer.observe(list);
    window.addEventListener('resize', resized);
    document.fonts?.addEventListener?.('loadingdone', fonts);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', resized);
      document.fonts?.removeEventListener?.('loadingdone', fonts);
    };
  }, [wanted, remeasure, passage]);
  return { surface, boxes, size, layout };
}
