// Sticker outlines in a unit box centred on 0, as SVG path text (also read by Path2D for the
// note image).
import type { StickerKind } from './colors';

function burst(): string {
  const pts: string[] = [];
  for (let i = 0; i < 36; i++) {
    const radius = i % 2 === 0 ? 0.5 : 0.26;
    const angle = (i * Math.PI) / 18;
    pts.push(`${(radius * Math.cos(angle)).toFixed(3)} ${(radius * Math.sin(angle)).toFixed(3)}`);
  }
  return `M${pts.join('L')}Z`;
}

export const STICKER_PATH: Record<StickerKind, string> = {
  spark: 'M0 -0.5Q0.12 -0.12 0.5 0Q0.12 0.12 0 0.5Q-0.12 0.12 -0.5 0Q-0.12 -0.12 0 -0.5Z',
  heart: 'M0 0.45C-0.75 -0.1 -0.35 -0.55 0 -0.18C0.35 -0.55 0.75 -0.1 0 0.45Z',
  burst: burst(),
  cross: 'M0 -0.5L0 0.5M-0.3 -0.15L0.3 -0.15',
};

export const stickerPath = (k: string) => STICKER_PATH[k as StickerKind] ?? STICKER_PATH.spark;
