// The stricter reading of the stored record used before the first frame: only values already
// inside their limits are taken (no clamping yet); everything else keeps the built-in look.
import type { Look } from '../prefs/apply';
import { resolveTheme } from '../prefs/apply';
import { FONT_FAMILIES, LINE_HEIGHTS, MEASURES, type FontFamily, type LineHeight, type Measure } from '../prefs/readingPrefs';

function inList<T extends string>(value: unknown, list: readonly T[]): T | undefined {
  return typeof value === 'string' && (list as readonly string[]).includes(value) ? (value as T) : undefined;
}

function inRange(value: unknown, lo: number, hi: number): number | undefined {
  return typeof value === 'number' && value >= lo && value <= hi ? value : undefined;
}

export function bootLook(storedText: string | null | undefined, prefersDark: boolean): Look {
  let r: Record<string, unknown> = {};
  try {
    const parsed: unknown = storedText == null ? null : JSON.parse(storedText);
    if (parsed && typeof parsed === 'object') r = parsed as Record<string, unknown>;
  } catch {
    r = {};
  }
  const look: Look = {
    theme: resolveTheme(typeof r.theme === 'string' ? r.theme : 'system', prefersDark),
    mode: r.mode === 'read' ? 'read' : 'study',
    highContrast: r.highContrast === true,
    annotationsHidden: r.annotationsHidden === true,
    textAlign: r.textAlign === 'justify' ? 'justify' : 'left',
    pageTurn: r.pageTurn !== false,
  };
  const font = inList<FontFamily>(r.fontFamily, FONT_FAMILIES);
  if (font) look.fontFamily = font;
  const tone = inRange(r.tone, 0.7, 1);
  if (tone !== undefined) look.tone = tone;
  const scale = inRange(r.fontScale, 0.9, 1.6);
  if (scale !== undefined) look.fontScale = scale;
  const lh = inList<LineHeight>(r.lineHeight, LINE_HEIGHTS);
  if (lh) look.lineHeight = lh;
  const measure = inList<Measure>(r.measure, MEASURES);
  if (measure) look.measure = measure;
  return look;
}
