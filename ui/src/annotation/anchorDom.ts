// Measuring the words of the verse texts on the page for text anchors, with DOM ranges: the box
// of every word of a verse (when a stroke is anchored) and the line rectangles of anchored words
// (every time ink is drawn). Rectangles are relative to the ink layer.
import type { TextLine, WordsPlace } from './anchor';
import { linesOf } from './anchor';
import type { Rect } from './geometry';
import { wordsOf } from './words';

// The element showing a verse's text in the study layout, when it shows exactly `text`.
export function verseTextOf(surface: HTMLElement, verse: number, text: string): HTMLElement | null {
  for (const line of surface.querySelectorAll<HTMLElement>(`.verses.study [data-verse="${verse}"]`)) {
    if (line.closest('.page-leaf')) continue;
    const el = line.querySelector<HTMLElement>('.verse-text');
    return el && el.textContent === text ? el : null;
  }
  return null;
}

// The text nodes of an element with the offset where each starts.
function textNodes(el: HTMLElement): { node: Text; start: number }[] {
  const out: { node: Text; start: number }[] = [];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  let seen = 0;
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    out.push({ node, start: seen });
    seen += node.data.length;
  }
  return out;
}

function rangeOver(nodes: readonly { node: Text; start: number }[], start: number, end: number): Range | null {
  const range = document.createRange();
  let started = false;
  for (const { node, start: at } of nodes) {
    const len = node.data.length;
    if (!started && start >= at && start < at + len) {
      range.setStart(node, start - at);
      started = true;
    }
    if (started && end > at && end <= at + len) {
      range.setEnd(node, end - at);
      return range;
    }
  }
  return null;
}

// The client rectangles of a range merged into one per line, in reading order.
function lineRects(range: Range, origin: DOMRect): Rect[] {
  const lines: Rect[] = [];
  for (const r of range.getClientRects()) {
    if (r.width < 0.5) continue;
    const rect = { left: r.left - origin.left, top: r.top - origin.top, right: r.right - origin.left, bottom: r.bottom - origin.top };
    const middle = (rect.top + rect.bottom) / 2;
    const line = lines.find((l) => middle > l.top && middle < l.bottom);
    if (line) {
      line.left = Math.min(line.left, rect.left);
      line.right = Math.max(line.right, rect.right);
      line.top = Math.min(line.top, rect.top);
      line.bottom = Math.max(line.bottom, rect.bottom);
    } else lines.push(rect);
  }
  return lines;
}

const emOf = (el: HTMLElement) => parseFloat(getComputedStyle(el).fontSize) || 16;

// A verse's text lines with the box of each word, and its em.
export function measureLines(el: HTMLElement, text: string, origin: DOMRect): { lines: TextLine[]; em: number } {
  const nodes = textNodes(el);
  const words = [];
  for (const w of wordsOf(text)) {
    const range = rangeOver(nodes, w.start, w.end);
    const [rect] = range ? lineRects(range, origin) : [];
    if (rect) words.push({ start: w.start, end: w.end, rect });
  }
  return { lines: linesOf(words), em: emOf(el) };
}

// Where words of the verse texts are now. One measurer serves one drawing pass: it reads each
// verse's text nodes and em once.
export function wordsMeasurer(surface: HTMLElement) {
  const origin = surface.getBoundingClientRect();
  const verses = new Map<number, { nodes: { node: Text; start: number }[]; em: number } | null>();
  return (verse: number, text: string, start: number, end: number): WordsPlace | null => {
    let v = verses.get(verse);
    if (v === undefined) {
      const el = verseTextOf(surface, verse, text);
      v = el ? { nodes: textNodes(el), em: emOf(el) } : null;
      verses.set(verse, v);
    }
    const range = v && rangeOver(v.nodes, start, end);
    if (!v || !range) return null;
    const rects = lineRects(range, origin);
    return rects.length ? { rects, em: v.em } : null;
  };
}
