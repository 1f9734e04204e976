import { describe, expect, it } from 'vitest';

import { cardColors, ellipsize, fitText, layoutCard, wrapText, type CardRequest, type Measure } from './card';

// Every character is half the size wide; labels the same. Deterministic and easy to count with.
const measure: Measure = (text, px) => Array.from(text).length * px * 0.5;
const request = (over: Partial<CardRequest> = {}): CardRequest => ({
  format: 'portrait',
  text: 'Porque Deus amou o mundo.',
  reference: 'João 3:16',
  versionLabel: 'ARA',
  rtl: false,
  ...over,
});

describe('wrapping', () => {
  it.each([
    ['words fill a line while they fit', 'aa bb cc dd', 5, ['aa bb', 'cc dd']],
    ['line breaks start paragraphs, empty ones are dropped', 'aa\n\n\nbb', 50, ['aa', 'bb']],
    ['a word wider than the line is cut into the longest pieces', 'abcdefghijkl', 5, ['abcde', 'fghij', 'kl']],
    ['the rest of a cut word takes the next word when it fits', 'abcdefg hi', 5, ['abcde', 'fg hi']],
    ['surrogate pairs stay whole', '𝄞𝄞𝄞', 1, ['𝄞', '𝄞', '𝄞']],
  ])('%s', (_name, text, width, lines) => {
    // 4 px: two units a character, so a width of 10 holds five
    expect(wrapText(text, width * 2, 4, 'verse', measure)).toEqual(lines);
  });
});

describe('ellipsis', () => {
  it.each([
    ['drops words and the punctuation left at the end', 'um dois, três quatro', 8, 'um dois…'],
    ['keeps the whole line when it fits with the mark', 'um dois', 10, 'um dois…'],
    ['cuts characters of a last word, keeping at least one', 'palavra', 3, 'pa…'],
    ['never drops the last character', 'palavra', 0, 'p…'],
  ])('%s', (_name, line, chars, out) => {
    expect(ellipsize(line, chars * 2, 4, 'verse', measure)).toBe(out);
  });
});

describe('fitting text into a box', () => {
  it('takes the largest size whose lines fit', () => {
    // 10 characters at 20 px: 100 wide; one line of 20 × 1.5 = 30 high fits
    expect(fitText('abcdefghij', 100, 30, 20, 10, 1.5, 'verse', measure)).toMatchObject({
      lines: ['abcdefghij'],
      px: 20,
      height: 30,
      truncated: false,
    });
    // too high at 20, 18; at 16 the text wraps into two lines of 16 × 1.5
    expect(fitText('abcdefghij abcdefghij', 150, 48, 20, 10, 1.5, 'verse', measure)).toMatchObject({
      px: 16,
      lines: ['abcdefghij', 'abcdefghij'],
      truncated: false,
    });
  });

  it('cuts at the smallest size to the line budget with an ellipsis', () => {
    const fitted = fitText('aaaa bbbb cccc dddd eeee', 25, 20, 12, 10, 1, 'verse', measure);
    expect(fitted.px).toBe(10);
    expect(fitted.lines).toEqual(['aaaa', 'bbbb…']);
    expect(fitted.truncated).toBe(true);
  });

  it('keeps one line even when the box has no height', () => {
    const fitted = fitText('aaaa bbbb', 25, 0, 12, 10, 1, 'verse', measure);
    expect(fitted.lines).toEqual(['aaaa…']);
  });
});

describe('layoutCard', () => {
  it.each([
    ['portrait', 1350, 84, 260, 300],
    ['square', 1080, 76, 200, 250],
  ] as const)('a short verse on a %s card is drawn at the largest size', (format, height, px, quotePx, quoteBaseline) => {
    const layout = layoutCard(request({ format }), measure);
    expect(layout).toMatchObject({ width: 1080, height, margin: 96 });
    expect(layout.verse.px).toBe(px);
    expect(layout.verse.truncated).toBe(false);
    expect(layout.quote).toEqual({ px: quotePx, baseline: quoteBaseline });
    expect(layout.brand).toEqual({ px: 34, baseline: height - 84 });
    expect(layout.source.lines).toEqual(['João 3:16 · ARA']);
    expect(layout.source.px).toBe(44);
  });

  it('centres the verse and the label as one group in the content area, 56 px apart', () => {
    const layout = layoutCard(request(), measure);
    const contentTop = 320;
    const contentHeight = 1266 - 34 - 60 - contentTop;
    const group = layout.verse.height + 56 + layout.source.height;
    expect(layout.verse.top).toBeCloseTo(contentTop + (contentHeight - group) / 2);
    expect(layout.source.top).toBeCloseTo(layout.verse.top + layout.verse.height + 56);
  });

  it.each(['portrait', 'square'] as const)('a 2,000-character text on a %s card stays inside it, cut with "…"', (format) => {
    const text = 'Palavra de Deus viva e eficaz. '.repeat(65);
    const layout = layoutCard(request({ format, text }), measure);
    expect(layout.verse.px).toBe(34);
    expect(layout.verse.truncated).toBe(true);
    expect(layout.verse.lines[layout.verse.lines.length - 1]).toMatch(/[^\s.,]…$/);
    for (const line of layout.verse.lines) expect(measure(line, 34, 'verse')).toBeLessThanOrEqual(1080 - 192);
    // the label block ends above the word mark's room
    expect(layout.source.top + layout.source.height).toBeLessThanOrEqual(layout.brand.baseline - 34 - 60 + 0.001);
    expect(layout.verse.top).toBeGreaterThanOrEqual(layout.quote.baseline + 20);
  });

  it('labels a card cut short with the verses it shows, the one cut before "…" included', () => {
    // Eleven verses of 60 words each; the card has room for a few of them.
    const verse = (n: number) => `Verso${n} ${'palavra '.repeat(59).trim()}`;
    const text = Array.from({ length: 11 }, (_, i) => verse(i + 1)).join(' ');
    const cuts = Array.from({ length: 11 }, (_, i) => ({ words: 60 * (i + 1), reference: i ? `Romanos 8:1–${i + 1}` : 'Romanos 8:1' }));
    const layout = layoutCard(request({ text, reference: 'Romanos 8:1–11', cuts }), measure);
    expect(layout.verse.truncated).toBe(true);
    const words = layout.verse.lines.join(' ').split(/\s+/).length;
    const last = Math.ceil(words / 60);
    expect(last).toBeLessThan(11);
    expect(layout.reference).toBe(`Romanos 8:1–${last}`);
    expect(layout.source.lines.join(' ')).toBe(`Romanos 8:1–${last} · ARA`);
    // Shown whole, the card keeps the reference asked.
    const short = layoutCard(request({ text: verse(1), reference: 'Romanos 8:1', cuts: cuts.slice(0, 1) }), measure);
    expect(short.reference).toBe('Romanos 8:1');
  });

  it('leaves out the version part of the label when there is none, and carries the direction', () => {
    const layout = layoutCard(request({ versionLabel: null, rtl: true }), measure);
    expect(layout.source.lines).toEqual(['João 3:16']);
    expect(layout.rtl).toBe(true);
  });
});

describe('card names and colours', () => {
  it.each([
    ['today', '#0F4C43'],
    ['devotional-2', '#6B1724'],
    ['psalm', '#233057'],
    ['hymn', '#5A2A3A'],
    ['anything', '#1F3238'],
  ])('theme %s starts at %s', (id, top) => {
    expect(cardColors(id)[0]).toBe(top);
  });
});
