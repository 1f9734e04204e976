// Where ink lies over the words of the reader, measured in the page: the words of a verse with
// their line boxes, and the words under each drawn stroke.

// In the page: every word of a verse with its line rectangles, from a DOM range over it.
export function wordRects(verse) {
  const el = document.querySelector(`.ink-surface [data-verse="${verse}"] .verse-text`);
  const nodes = [];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  let seen = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    nodes.push([node, seen]);
    seen += node.data.length;
  }
  const at = (offset, end) => {
    for (const [node, start] of nodes)
      if (offset >= start && (end ? offset <= start + node.data.length : offset < start + node.data.length)) return [node, offset - start];
  };
  return [...el.textContent.matchAll(/\S+/g)].map((m) => {
    const range = document.createRange();
    range.setStart(...at(m.index, false));
    range.setEnd(...at(m.index + m[0].length, true));
    return {
      word: m[0],
      index: m.index,
      rects: [...range.getClientRects()].map((r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom })),
    };
  });
}

// The words (by their offset) under the drawn ink of a verse: for a pen line every point along
// its path that lies over a word's box, for a sticker the word under its centre; the words of
// every stroke of a kind together (strokes on other verses add none).
export const inkOnWords = (page, verse) =>
  page.evaluate(
    ([verse, wordRectsSource]) => {
      const words = new Function(`return (${wordRectsSource})`)()(verse);
      const over = (x, y) =>
        words
          .filter((w) => w.rects.some((r) => x >= r.left - 1 && x <= r.right + 1 && y >= r.top && y <= r.bottom + 2))
          .map((w) => `${w.index}:${w.word}`);
      const out = {};
      for (const g of document.querySelectorAll('svg.ink-layer [data-ink]')) {
        const found = new Set(out[g.dataset.kind]);
        if (g.dataset.kind === 'pen') {
          const path = g.querySelector('path');
          const m = path.getScreenCTM();
          const length = path.getTotalLength();
          for (let l = 0; l <= length; l += 2) {
            const p = path.getPointAtLength(l).matrixTransform(m);
            for (const w of over(p.x, p.y)) found.add(w);
          }
        } else {
          const r = g.getBoundingClientRect();
          for (const w of over((r.left + r.right) / 2, (r.top + r.bottom) / 2)) found.add(w);
        }
        out[g.dataset.kind] = [...found].sort((a, b) => parseInt(a) - parseInt(b));
      }
      return out;
    },
    [verse, wordRects.toString()],
  );
