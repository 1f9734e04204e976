// The verse card drawn on a canvas with the page's own fonts: the theme's gradient with a soft
// glow, a large quotation mark, the verse, a divider, the reference and the word mark.
import { cardColors, layoutCard, type CardLayout, type CardRequest, type CardTextStyle, type Measure } from './card';

// Newsreader has no Hebrew letters; the bundled Hebrew face takes them before the system serif.
const VERSE_FAMILY = 'Newsreader, "Noto Serif Hebrew", "Times New Roman", Georgia, serif';
const LABEL_FAMILY = '"Space Grotesk", system-ui, "Segoe UI", sans-serif';

function cardFont(style: CardTextStyle, px: number): string {
  return style === 'verse' ? `500 ${px}px ${VERSE_FAMILY}` : `600 ${px}px ${LABEL_FAMILY}`;
}

export class CardError extends Error {}

function context(canvas: HTMLCanvasElement | OffscreenCanvas): CanvasRenderingContext2D {
  const ctx = canvas.getContext('2d') as CanvasRenderingContext2D | null;
  if (!ctx) throw new CardError('Este navegador não consegue desenhar a imagem.');
  return ctx;
}

// Waits until the faces the card uses for this text are loaded (missing ones fall back).
export async function loadCardFonts(request: CardRequest): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return;
  const label = `${request.reference} · ${request.versionLabel ?? ''} KALAMO`;
  await Promise.all([
    document.fonts.load(cardFont('verse', 84), request.text || 'a').catch(() => []),
    document.fonts.load(cardFont('verse', 84), '“').catch(() => []),
    document.fonts.load(cardFont('label', 44), label).catch(() => []),
  ]);
  await document.fonts.ready;
}

function canvasMeasure(ctx: CanvasRenderingContext2D, rtl: boolean): Measure {
  ctx.direction = rtl ? 'rtl' : 'ltr';
  return (text, px, style) => {
    ctx.font = cardFont(style, px);
    return ctx.measureText(text).width;
  };
}

function white(alpha: number) {
  return `rgba(255, 255, 255, ${alpha})`;
}

// Letter-spaced text drawn one character at a time, so it needs no canvas letter spacing.
function spacedText(ctx: CanvasRenderingContext2D, text: string, centre: number, baseline: number, spacing: number) {
  const chars = Array.from(text);
  const widths = chars.map((c) => ctx.measureText(c).width);
  const total = widths.reduce((a, b) => a + b, 0) + spacing * (chars.length - 1);
  let x = centre - total / 2;
  ctx.textAlign = 'left';
  chars.forEach((c, i) => {
    ctx.fillText(c, x, baseline);
    x += widths[i] + spacing;
  });
}

export function drawCard(canvas: HTMLCanvasElement | OffscreenCanvas, layout: CardLayout, themeId: string): void {
  const { width, height } = layout;
  canvas.width = width;
  canvas.height = height;
  const ctx = context(canvas);
  const [top, middle, bottom] = cardColors(themeId);

  const gradient = ctx.createLinearGradient(0, 0, 0, height);
  gradient.addColorStop(0, top);
  gradient.addColorStop(0.5, middle);
  gradient.addColorStop(1, bottom);
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, width, height);

  const glow = ctx.createRadialGradient(0.85 * width, 0.08 * height, 0, 0.85 * width, 0.08 * height, width);
  glow.addColorStop(0, white(0.16));
  glow.addColorStop(1, white(0));
  ctx.fillStyle = glow;
  ctx.fillRect(0, 0, width, height);

  ctx.textBaseline = 'alphabetic';
  ctx.direction = layout.rtl ? 'rtl' : 'ltr';

  ctx.font = cardFont('verse', layout.quote.px);
  ctx.fillStyle = white(0.2);
  ctx.textAlign = layout.rtl ? 'right' : 'left';
  ctx.fillText('“', layout.rtl ? width - layout.margin : layout.margin, layout.quote.baseline);

  const centre = width / 2;
  ctx.textAlign = 'center';
  ctx.fillStyle = '#ffffff';
  ctx.font = cardFont('verse', layout.verse.px);
  layout.verse.lines.forEach((line, i) => {
    ctx.fillText(line, centre, layout.verse.top + i * layout.verse.lineHeightPx + 1.02 * layout.verse.px);
  });

  ctx.fillStyle = white(0.45);
  ctx.fillRect(centre - 40, layout.source.top - 24 - 2, 80, 3);

  ctx.fillStyle = white(0.92);
  ctx.font = cardFont('label', layout.source.px);
  layout.source.lines.forEach((line, i) => {
    ctx.fillText(line, centre, layout.source.top + i * layout.source.lineHeightPx + 1.02 * layout.source.px);
  });

  ctx.direction = 'ltr';
  ctx.fillStyle = white(0.55);
  ctx.font = cardFont('label', layout.brand.px);
  spacedText(ctx, 'KALAMO', centre + 4, layout.brand.baseline, 8);
}

// Lays the card out against this canvas's fonts and draws it; the layout tells whether the text
// was cut.
export function renderCard(canvas: HTMLCanvasElement, request: CardRequest, themeId: string): CardLayout {
  const ctx = context(canvas);
  const layout = layoutCard(request, canvasMeasure(ctx, request.rtl));
  drawCard(canvas, layout, themeId);
  return layout;
}

export function encodePng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    try {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new CardError('Não foi possível gerar o PNG.'))), 'image/png');
    } catch {
      reject(new CardError('Não foi possível gerar o PNG.'));
    }
  });
}
