// The verse card's layout: the verse text fitted as large as it can be in the space between the
// quotation mark and the word mark, the reference below it, and the file name of the picture.
// Pure: text is measured by an injected function, so the same rules run against the canvas and
// in tests.

export type CardFormat = 'portrait' | 'square';
export type CardTextStyle = 'verse' | 'label';

export interface CardRequest {
  format: CardFormat;
  text: string;
  reference: string;
  versionLabel?: string | null;
  rtl: boolean;
  // For a text of several verses, one entry per verse in order: the words of the text up to the
  // end of that verse and the reference (from the core) of the verses up to it. A card cut short
  // is labelled with the verses it really shows.
  cuts?: VerseCut[];
}

export interface VerseCut {
  words: number;
  reference: string;
}

// The drawn width of `text` at `px` pixels in the verse or the label font.
export type Measure = (text: string, px: number, style: CardTextStyle) => number;

interface TextBlock {
  lines: string[];
  px: number;
  lineHeightPx: number;
  height: number;
  top: number;
  truncated: boolean;
}

export interface CardLayout {
  width: number;
  height: number;
  rtl: boolean;
  margin: number;
  verse: TextBlock;
  source: TextBlock;
  // The reference the card shows: the request's, or that of the verses left after a cut.
  reference: string;
  brand: { px: number; baseline: number };
  quote: { px: number; baseline: number };
}

export const CARD_FORMATS: { id: CardFormat; label: string; width: number; height: number }[] = [
  { id: 'portrait', label: 'Retrato 4:5', width: 1080, height: 1350 },
  { id: 'square', label: 'Quadrado', width: 1080, height: 1080 },
];

interface CardTheme {
  id: string;
  label: string;
  colors: [string, string, string];
}

// The themes the card offers; the daily stories use the others of cardColors.
export const CARD_THEMES: CardTheme[] = [
  { id: 'today', label: 'Verde', colors: ['#0F4C43', '#1E6B5E', '#2F7F6E'] },
  { id: 'devotional', label: 'Vinho', colors: ['#6B1724', '#8F2335', '#B03A3F'] },
  { id: 'psalm', label: 'Azul', colors: ['#233057', '#33498A', '#4A67AE'] },
  { id: 'proverb', label: 'Âmbar', colors: ['#5E350D', '#84501A', '#9A6420'] },
  { id: 'notes', label: 'Roxo', colors: ['#41235A', '#5F3685', '#7A4FA3'] },
];

const OTHER_COLORS: Record<string, [string, string, string]> = {
  word: ['#15384F', '#1F5F7F', '#2D6F89'],
  hymn: ['#5A2A3A', '#8C4560', '#95546B'],
  year: ['#4A4126', '#756731', '#736637'],
};
const FALLBACK_COLORS: [string, string, string] = ['#1F3238', '#325A66', '#437584'];

// The gradient of a theme id: top, middle, bottom.
export function cardColors(id: string): [string, string, string] {
  const key = id.startsWith('devotional-') ? 'devotional' : id;
  return CARD_THEMES.find((t) => t.id === key)?.colors ?? OTHER_COLORS[key] ?? FALLBACK_COLORS;
}

const MARGIN = 96;
const STEP = 2;
const GAP = 56; // between the verse and the label
const BRAND_PX = 34;

interface Fitted {
  lines: string[];
  px: number;
  lineHeightPx: number;
  height: number;
  truncated: boolean;
}

const chars = (s: string) => Array.from(s);

// Lines of at most `width`; a word wider than that is cut into the longest pieces that fit.
export function wrapText(text: string, width: number, px: number, style: CardTextStyle, measure: Measure): string[] {
  const lines: string[] = [];
  const fits = (s: string) => measure(s, px, style) <= width;
  for (const paragraph of text.split(/\r?\n/)) {
    const words = paragraph.split(/\s+/).filter(Boolean);
    if (!words.length) continue;
    let line = '';
    for (const word of words) {
      if (line && fits(`${line} ${word}`)) {
        line = `${line} ${word}`;
        continue;
      }
      if (line) lines.push(line);
      line = word;
      while (!fits(line)) {
        const cs = chars(line);
        let n = cs.length - 1;
        while (n > 1 && !fits(cs.slice(0, n).join(''))) n--;
        n = Math.max(1, n);
        lines.push(cs.slice(0, n).join(''));
        line = cs.slice(n).join('');
        if (!line) break;
      }
    }
    if (line) lines.push(line);
  }
  return lines;
}

const TRAILING = /[\s,;:.!?…"'“”‘’«»()[\]{}\-–—]+$/u;

// The line shortened until it fits with "…": whole words first, then characters.
export function ellipsize(line: string, width: number, px: number, style: CardTextStyle, measure: Measure): string {
  const fits = (s: string) => measure(s, px, style) <= width;
  const words = line.split(/\s+/).filter(Boolean);
  while (words.length > 1) {
    const candidate = `${words.join(' ').replace(TRAILING, '')}…`;
    if (fits(candidate)) return candidate;
    words.pop();
  }
  const cs = chars((words[0] ?? '').replace(TRAILING, ''));
  while (cs.length > 1 && !fits(`${cs.join('')}…`)) cs.pop();
  return `${cs.join('')}…`;
}

export function fitText(
  text: string,
  width: number,
  maxHeight: number,
  largest: number,
  smallest: number,
  factor: number,
  style: CardTextStyle,
  measure: Measure,
): Fitted {
  const block = (lines: string[], px: number, truncated: boolean): Fitted => ({
    lines,
    px,
    lineHeightPx: px * factor,
    height: lines.length * px * factor,
    truncated,
  });
  for (let px = largest; px >= smallest; px -= STEP) {
    const lines = wrapText(text, width, px, style, measure);
    if (lines.length * px * factor <= maxHeight) return block(lines, px, false);
  }
  const lines = wrapText(text, width, smallest, style, measure);
  const budget = Math.max(1, Math.floor(maxHeight / (smallest * factor)));
  if (lines.length <= budget) return block(lines, smallest, false);
  const kept = lines.slice(0, budget);
  kept[budget - 1] = ellipsize(kept[budget - 1], width, smallest, style, measure);
  return block(kept, smallest, true);
}

export function layoutCard(request: CardRequest, measure: Measure): CardLayout {
  const format = CARD_FORMATS.find((f) => f.id === request.format) ?? CARD_FORMATS[0];
  const portrait = format.id === 'portrait';
  const { width, height } = format;
  const quote = { px: portrait ? 260 : 200, baseline: portrait ? 300 : 250 };
  const brand = { px: BRAND_PX, baseline: height - 84 };
  const innerWidth = width - 2 * MARGIN;
  const contentTop = quote.baseline + 20;
  const contentHeight = brand.baseline - BRAND_PX - 60 - contentTop;

  const labelOf = (reference: string) => (request.versionLabel ? `${reference} · ${request.versionLabel}` : reference);
  let reference = request.reference;
  let source = fitText(labelOf(reference), innerWidth, 150, 44, 28, 1.3, 'label', measure);
  const verse = fitText(
    request.text,
    innerWidth,
    Math.max(0, contentHeight - source.height - GAP),
    portrait ? 84 : 76,
    34,
    1.36,
    'verse',
    measure,
  );
  if (verse.truncated && request.cuts?.length) {
    // Every word begun on the card counts as shown, the one cut before "…" too.
    const shown = verse.lines.join(' ').replace(/…$/u, '').split(/\s+/u).filter(Boolean).length;
    const cut = request.cuts.find((c) => c.words >= shown) ?? request.cuts[request.cuts.length - 1];
    if (cut.reference !== reference) {
      reference = cut.reference;
      source = fitText(labelOf(reference), innerWidth, 150, 44, 28, 1.3, 'label', measure);
    }
  }
  const group = verse.height + GAP + source.height;
  const top = contentTop + Math.max(0, (contentHeight - group) / 2);
  return {
    width,
    height,
    rtl: request.rtl,
    margin: MARGIN,
    verse: { ...verse, top },
    source: { ...source, top: top + verse.height + GAP },
    reference,
    brand,
    quote,
  };
}
