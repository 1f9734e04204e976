// The deck written as a PPTX with PptxGenJS: the wide 16:9 layout, one solid background per
// slide, the verse text shrunk to fit its box, the caption on a band, and bullet slides.
import type { Deck, DeckSlide } from '../bridge/types/deck';

export type SchemeId = 'light' | 'dark';

interface Scheme {
  background: string;
  text: string;
  muted: string;
  accent: string;
  band: string;
}

const SCHEMES: Record<SchemeId, Scheme> = {
  light: { background: 'FFFFFF', text: '1F2A2A', muted: '6B7474', accent: '1E6B5E', band: 'EEF4F2' },
  dark: { background: '12201D', text: 'F4F1EA', muted: 'A9B7B2', accent: '7BC4AE', band: '1B2E2A' },
};

const SERIF = 'Georgia';
const SANS = 'Calibri';
const WIDTH = 13.33;

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

interface TextOptions extends Box {
  fontFace: string;
  fontSize: number;
  color: string;
  bold?: boolean;
  align?: 'left' | 'center';
  valign?: 'top' | 'middle';
  fit?: 'shrink';
  lineSpacingMultiple?: number;
}

type Paragraph = { text: string; options: { bullet: true; breakLine: boolean; paraSpaceAfter: number } };

// What one slide is given: its background, then rectangles and text boxes in drawing order.
type SlideItem =
  | { type: 'rect'; options: Box & { fill: { color: string }; line: { type: 'none' } } }
  | { type: 'text'; text: string | Paragraph[]; options: TextOptions };

interface SlideDrawing {
  background: { color: string };
  items: SlideItem[];
}

const rect = (box: Box, color: string): SlideItem => ({
  type: 'rect',
  options: { ...box, fill: { color }, line: { type: 'none' } },
});

function slideItems(slide: DeckSlide, s: Scheme): SlideItem[] {
  switch (slide.kind) {
    case 'title':
    case 'closing':
      return [
        rect({ x: 0, y: 5.9, w: WIDTH, h: 0.12 }, s.accent),
        {
          type: 'text',
          text: slide.title,
          options: {
            x: 0.8,
            y: 2.3,
            w: 11.7,
            h: 1.6,
            fontFace: SERIF,
            fontSize: slide.kind === 'title' ? 54 : 40,
            color: s.text,
            align: 'center',
            fit: 'shrink',
          },
        },
        {
          type: 'text',
          text: slide.subtitle,
          options: { x: 0.8, y: 3.9, w: 11.7, h: 0.7, fontFace: SANS, fontSize: 20, color: s.muted, align: 'center' },
        },
      ];
    case 'text':
      return [
        {
          type: 'text',
          text: slide.text,
          options: {
            x: 0.9,
            y: 0.7,
            w: 11.5,
            h: 5.2,
            fontFace: SERIF,
            fontSize: slide.text.length > 220 ? 30 : 36,
            color: s.text,
            align: 'center',
            valign: 'middle',
            fit: 'shrink',
            lineSpacingMultiple: 1.15,
          },
        },
        rect({ x: 0, y: 6.45, w: WIDTH, h: 1.05 }, s.band),
        {
          type: 'text',
          text: `${slide.reference}  ·  ${slide.version}`,
          options: {
            x: 0.9,
            y: 6.55,
            w: 11.5,
            h: 0.8,
            fontFace: SANS,
            fontSize: 20,
            bold: true,
            color: s.accent,
            align: 'center',
          },
        },
      ];
    case 'points':
      return [
        {
          type: 'text',
          text: slide.title,
          options: { x: 0.8, y: 0.5, w: 11.7, h: 1, fontFace: SERIF, fontSize: 36, color: s.accent },
        },
        {
          type: 'text',
          text: slide.points.map((p, i) => ({
            text: p,
            options: { bullet: true, breakLine: i < slide.points.length - 1, paraSpaceAfter: 10 },
          })),
          options: {
            x: 0.9,
            y: 1.7,
            w: 11.5,
            h: 5.2,
            fontFace: SANS,
            fontSize: 24,
            color: s.text,
            valign: 'top',
            fit: 'shrink',
          },
        },
      ];
  }
}

// The slides as PptxGenJS is given them.
export function deckDrawings(deck: Deck, scheme: SchemeId): SlideDrawing[] {
  const s = SCHEMES[scheme];
  return deck.slides.map((slide) => ({ background: { color: s.background }, items: slideItems(slide, s) }));
}

// PptxGenJS is a large module of its own: fetched and compiled once, when the creation area
// opens (loadPptxWriter), so that the first deck does not wait for it.
let writer: Promise<typeof import('pptxgenjs')> | null = null;
export function loadPptxWriter() {
  writer ??= import('pptxgenjs').catch((e: unknown) => {
    writer = null; // a failed fetch is tried again by the next deck
    throw e;
  });
  return writer;
}

// The bytes of the .pptx file.
export async function writePptx(deck: Deck, scheme: SchemeId): Promise<Uint8Array> {
  const { default: PptxGenJS } = await loadPptxWriter();
  const pptx = new PptxGenJS();
  pptx.layout = 'LAYOUT_WIDE';
  pptx.title = deck.title;
  pptx.author = 'Kalamo';
  for (const drawing of deckDrawings(deck, scheme)) {
    const slide = pptx.addSlide();
    slide.background = drawing.background;
    for (const item of drawing.items) {
      if (item.type === 'rect') slide.addShape(pptx.ShapeType.rect, item.options);
      else slide.addText(item.text, item.options);
    }
  }
  const out = await pptx.write({ outputType: 'uint8array' });
  return out as Uint8Array;
}
