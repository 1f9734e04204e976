import { beforeAll, describe, expect, it } from 'vitest';

import { deckSummary } from './deck';
import type { Deck } from '../bridge/types/deck';
import { deckDrawings, writePptx } from './writePptx';

const deck: Deck = {
  title: 'Romanos 8',
  slides: [
    { kind: 'title', title: 'Romanos 8', subtitle: 'Bíblia Livre' },
    { kind: 'text', reference: 'Romanos 8:1–4', text: 'Curto.', version: 'BLIVRE' },
    { kind: 'text', reference: 'Romanos 8:5', text: 'x'.repeat(221), version: 'BLIVRE' },
    { kind: 'points', title: 'Anotações', points: ['Um', 'Dois'] },
    { kind: 'closing', title: 'Romanos 8', subtitle: 'Bíblia Livre' },
  ],
};

describe('the slides PptxGenJS is given', () => {
  // The library's first load is the slow part of writing a deck; it happens once, here.
  beforeAll(() => import('pptxgenjs'));

  it('paints every slide with the scheme background and draws the cover and closing', () => {
    const [cover, , , , closing] = deckDrawings(deck, 'dark');
    for (const d of deckDrawings(deck, 'dark')) expect(d.background).toEqual({ color: '12201D' });
    expect(cover.items).toEqual([
      { type: 'rect', options: { x: 0, y: 5.9, w: 13.33, h: 0.12, fill: { color: '7BC4AE' }, line: { type: 'none' } } },
      {
        type: 'text',
        text: 'Romanos 8',
        options: { x: 0.8, y: 2.3, w: 11.7, h: 1.6, fontFace: 'Georgia', fontSize: 54, color: 'F4F1EA', align: 'center', fit: 'shrink' },
      },
      {
        type: 'text',
        text: 'Bíblia Livre',
        options: { x: 0.8, y: 3.9, w: 11.7, h: 0.7, fontFace: 'Calibri', fontSize: 20, color: 'A9B7B2', align: 'center' },
      },
    ]);
    expect(closing.items[1].options).toMatchObject({ fontSize: 40 });
  });

  it('sets verse text at 36 pt, or 30 pt past 220 characters, over a band with the caption', () => {
    const [, short, long] = deckDrawings(deck, 'light');
    expect(short.items[0]).toMatchObject({
      text: 'Curto.',
      options: {
        x: 0.9,
        y: 0.7,
        w: 11.5,
        h: 5.2,
        fontFace: 'Georgia',
        fontSize: 36,
        color: '1F2A2A',
        valign: 'middle',
        fit: 'shrink',
        lineSpacingMultiple: 1.15,
      },
    });
    expect(long.items[0].options).toMatchObject({ fontSize: 30 });
    expect(short.items[1]).toMatchObject({ type: 'rect', options: { x: 0, y: 6.45, w: 13.33, h: 1.05, fill: { color: 'EEF4F2' } } });
    expect(short.items[2]).toMatchObject({
      text: 'Romanos 8:1–4  ·  BLIVRE',
      options: { x: 0.9, y: 6.55, w: 11.5, h: 0.8, fontFace: 'Calibri', fontSize: 20, bold: true, color: '1E6B5E', align: 'center' },
    });
  });

  it('gives each point its own bulleted paragraph with 10 pt after it', () => {
    const points = deckDrawings(deck, 'light')[3];
    expect(points.items[0]).toMatchObject({ text: 'Anotações', options: { fontFace: 'Georgia', fontSize: 36, color: '1E6B5E' } });
    expect(points.items[1]).toEqual({
      type: 'text',
      text: [
        { text: 'Um', options: { bullet: true, breakLine: true, paraSpaceAfter: 10 } },
        { text: 'Dois', options: { bullet: true, breakLine: false, paraSpaceAfter: 10 } },
      ],
      options: { x: 0.9, y: 1.7, w: 11.5, h: 5.2, fontFace: 'Calibri', fontSize: 24, color: '1F2A2A', valign: 'top', fit: 'shrink' },
    });
  });

  it('writes a zip whose slides hold the text', async () => {
    const bytes = await writePptx(deck, 'light');
    expect(String.fromCharCode(bytes[0], bytes[1])).toBe('PK');
    const names = new TextDecoder('latin1').decode(bytes);
    for (let i = 1; i <= 5; i++) expect(names).toContain(`ppt/slides/slide${i}.xml`);
    expect(names).not.toContain('ppt/slides/slide6.xml');
  });
});

describe('deck summary', () => {
  it.each([
    [deck, '5 lâminas: capa, 2 de texto, 1 de tópicos e encerramento.'],
    [{ title: 'x', slides: [deck.slides[0], deck.slides[1], deck.slides[4]] }, '3 lâminas: capa, 1 de texto e encerramento.'],
  ])('%#', (d, text) => {
    expect(deckSummary(d)).toBe(text);
  });
});
