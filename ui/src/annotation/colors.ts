// The mark colours with their labels and the hex values ink stores, the underline styles, the
// stickers and the pen widths.
import type { MarkColor } from '../bridge/types/reader';

export const COLORS: [MarkColor, string][] = [
  ['yellow', 'Amarelo'],
  ['green', 'Verde'],
  ['blue', 'Azul'],
  ['pink', 'Rosa'],
  ['purple', 'Roxo'],
];
export const COLOR_LABEL = Object.fromEntries(COLORS) as Record<MarkColor, string>;

export const INK_HEX: Record<MarkColor, string> = {
  yellow: '#E0A800',
  green: '#2E9E6B',
  blue: '#2C7FB8',
  pink: '#D6477F',
  purple: '#7A55D6',
};

export type LineStyle = 'solid' | 'double' | 'wavy' | 'dashed';
export const LINE_STYLES: [LineStyle, string][] = [
  ['solid', 'Reto'],
  ['double', 'Duplo'],
  ['wavy', 'Ondulado'],
  ['dashed', 'Tracejado'],
];

export type StickerKind = 'spark' | 'heart' | 'burst' | 'cross';
export const STICKERS: [StickerKind, string][] = [
  ['spark', 'Brilho'],
  ['heart', 'Coração'],
  ['burst', 'Destaque'],
  ['cross', 'Cruz'],
];

export const PEN_WIDTHS: [number, string][] = [
  [1.6, 'Fina'],
  [2.6, 'Média'],
  [4.2, 'Grossa'],
];
export const STICKER_WIDTH = 2.4;
export const NEW_STICKER_SIZE = 70;
