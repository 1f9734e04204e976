// "Virar nota": the selected annotations become one note. Per verse, the selected strokes are
// drawn as a PNG over the reading surface's colour and attached; the verse's line quotes the
// main version's text with the selected highlight stretches as "==…==" and underline stretches
// as "<u>…</u>".
import type { MarkStyle, TextMark } from '../bridge/types/reader';
import { stickerPath } from './stickers';
import { STICKER_WIDTH } from './colors';
import type { Drawn } from './ink';
import { smoothPath, strokeBounds } from './ink';

// The verse text with the selected marks written in the note dialect. A stretch under both
// styles is written as a highlight; adjoining stretches of one kind merge; stretches of white
// space only stay plain.
export function markedVerseText(text: string, marks: readonly Pick<TextMark, 'start' | 'end' | 'style'>[]): string {
  const kind = new Array<MarkStyle | null>(text.length).fill(null);
  for (const m of marks) {
    for (let i = Math.max(0, m.start); i < Math.min(text.length, m.end); i++) {
      if (m.style === 'highlight' || kind[i] === null) kind[i] = m.style;
    }
  }
  let out = '';
  let i = 0;
  while (i < text.length) {
    const k = kind[i];
    let j = i + 1;
    while (j < text.length && kind[j] === k) j++;
    const piece = text.slice(i, j);
    if (k === null || piece.trim() === '') out += piece;
    else if (k === 'highlight') out += `==${piece}==`;
    else out += `<u>${piece}</u>`;
    i = j;
  }
  return out;
}

export const MARGIN = 18;
export const MIN_SIDE = 40;
export const SCALE = 2;

// The strokes drawn on a canvas of their common box plus the margin (at least 40 × 40), at twice
// the screen resolution, with round caps and joins; PNG bytes.
export async function strokesImage(strokes: Drawn[], background: string): Promise<Blob> {
  const boxes = strokes.map(strokeBounds);
  const left = Math.min(...boxes.map((b) => b.left)) - MARGIN;
  const top = Math.min(...boxes.map((b) => b.top)) - MARGIN;
  const width = Math.max(MIN_SIDE, Math.max(...boxes.map((b) => b.right)) + MARGIN - left);
  const height = Math.max(MIN_SIDE, Math.max(...boxes.map((b) => b.bottom)) + MARGIN - top);
  const canvas = document.createElement('canvas');
  canvas.width = Math.ceil(width * SCALE);
  canvas.height = Math.ceil(height * SCALE);
  const ctx = canvas.getContext('2d');
  if (!ctx || typeof Path2D === 'undefined') throw new Error('Este navegador não desenha imagens.');
  ctx.fillStyle = background;
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.scale(SCALE, SCALE);
  ctx.translate(-left, -top);
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  for (const d of strokes) {
    ctx.strokeStyle = d.stroke.color;
    ctx.save();
    if (d.kind === 'pen') {
      ctx.lineWidth = d.width;
      ctx.stroke(new Path2D(d.paths.map(smoothPath).join('')));
    } else {
      ctx.translate(d.x, d.y);
      ctx.rotate((d.rotation * Math.PI) / 180);
      ctx.scale(d.size, d.size);
      ctx.lineWidth = STICKER_WIDTH / Math.max(0.001, d.size);
      ctx.stroke(new Path2D(stickerPath(d.shape)));
    }
    ctx.restore();
  }
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('Não foi possível gerar a imagem da anotação.');
  return blob;
}

// The colour behind the text, white when it cannot be read.
export function surfaceColor(el: Element | null): string {
  for (let at = el; at; at = at.parentElement) {
    const c = getComputedStyle(at).backgroundColor;
    if (c && c !== 'transparent' && !/rgba\(.*,\s*0\)$/.test(c)) return c;
  }
  return '#ffffff';
}
