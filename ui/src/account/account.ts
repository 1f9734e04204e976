// What the account panels compute for display: initials, the photo prepared for upload, the
// sync message and the device icon.
import type { CloudUser } from '../bridge/types/account';

// A panel's line under its form: a result or an error.
export type Message = { text: string; error: boolean } | null;

export const SIGNED_OUT_MESSAGE = 'Você saiu. As anotações continuam neste aparelho.';
export const SESSION_ENDED = 'Sua sessão terminou. Entre de novo.';

// The first letters of the first two words of the name, else the e-mail's first character.
export function initials(user: Pick<CloudUser, 'name' | 'email'>): string {
  const words = (user.name ?? '').trim().split(/\s+/).filter(Boolean);
  if (words.length)
    return words
      .slice(0, 2)
      .map((w) => [...w][0].toUpperCase())
      .join('');
  return ([...user.email][0] ?? '?').toUpperCase();
}

// "{sent} alterações enviadas. " before the merge summary, when anything was sent.
export function sentPrefix(sent: number): string {
  if (sent <= 0) return '';
  return `${sent} ${sent === 1 ? 'alteração enviada' : 'alterações enviadas'}. `;
}

export function isPhone(name: string | null): boolean {
  return /android|iphone|celular/i.test(name ?? '');
}

// The centred square of the image (side = the shorter side, offsets half the excess, fractions
// dropped), at most 256 × 256 on white, as JPEG at quality 0.88; base64 without the data: prefix.
export async function prepareAvatar(file: Blob): Promise<string> {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    throw new Error('Não foi possível preparar a foto.');
  }
  const side = Math.min(bitmap.width, bitmap.height);
  const sx = Math.floor((bitmap.width - side) / 2);
  const sy = Math.floor((bitmap.height - side) / 2);
  const out = Math.min(256, side);
  const canvas = document.createElement('canvas');
  canvas.width = out;
  canvas.height = out;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('Este navegador não consegue preparar a foto.');
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, out, out);
  ctx.drawImage(bitmap, sx, sy, side, side, 0, 0, out, out);
  bitmap.close();
  const url = canvas.toDataURL('image/jpeg', 0.88);
  const comma = url.indexOf(',');
  if (!url.startsWith('data:image/jpeg') || comma < 0) throw new Error('Este navegador não consegue preparar a foto.');
  return url.slice(comma + 1);
}

export function errorMessage(e: unknown, fallback: string): string {
  return e instanceof Error && e.message ? e.message : fallback;
}
