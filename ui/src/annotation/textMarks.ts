// Writing word-range marks: a colour sets a mark over the stretch, none clears that style there.
import { call } from '../bridge/methods';
import type { MarkColor, MarkStyle } from '../bridge/types/reader';
import type { LineStyle } from './colors';

export interface Stretch {
  book: number;
  chapter: number;
  verse: number;
  translationId: string;
  start: number;
  end: number;
}

export const MARK_FAILED = 'Não foi possível salvar a marca.';

// The stored quote: the marked text, or "·" when it is empty.
export const quoteOf = (text: string, start: number, end: number) => text.slice(start, end) || '·';

export async function writeStretch(at: Stretch, text: string, style: MarkStyle, color: MarkColor | null, line: LineStyle) {
  if (color === null) {
    await call('clearTextMarks', { ...at, style });
    return;
  }
  await call('setTextMark', {
    ...at,
    quote: quoteOf(text, at.start, at.end),
    style,
    color,
    ...(style === 'underline' && line !== 'solid' ? { lineStyle: line } : {}),
  });
}
