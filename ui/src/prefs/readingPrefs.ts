// The device's reading appearance record, its defaults, normalising of stored values and the
// synced-setting form of each field.

export const THEMES = ['system', 'light', 'sand', 'sepia', 'dark', 'amber', 'charcoal', 'oled'] as const;
export type Theme = (typeof THEMES)[number];
export type ConcreteTheme = Exclude<Theme, 'system'>;
export const LINE_HEIGHTS = ['compact', 'normal', 'relaxed'] as const;
export type LineHeight = (typeof LINE_HEIGHTS)[number];
export const MEASURES = ['narrow', 'normal', 'wide'] as const;
export type Measure = (typeof MEASURES)[number];
const MODES = ['read', 'study'] as const;
export type ReadingMode = (typeof MODES)[number];
export const FONT_FAMILIES = ['newsreader', 'lora', 'atkinson', 'gentium'] as const;
export type FontFamily = (typeof FONT_FAMILIES)[number];
const ALIGNS = ['left', 'justify'] as const;
type TextAlign = (typeof ALIGNS)[number];

export interface ReadingPrefs {
  fontScale: number;
  highContrast: boolean;
  theme: Theme;
  lineHeight: LineHeight;
  measure: Measure;
  mode: ReadingMode;
  annotationsHidden: boolean;
  fontFamily: FontFamily;
  textAlign: TextAlign;
  tone: number;
  pageTurn: boolean;
}

export const DEFAULT_PREFS: Readonly<ReadingPrefs> = Object.freeze({
  fontScale: 1,
  highContrast: false,
  theme: 'system',
  lineHeight: 'normal',
  measure: 'normal',
  mode: 'study',
  annotationsHidden: false,
  fontFamily: 'newsreader',
  textAlign: 'left',
  tone: 1,
  pageTurn: true,
});

export const PREFS_STORAGE_KEY = 'kalamo.reading-prefs';

export const FONT_SCALE_RANGE = [0.9, 1.6] as const;
export const TONE_RANGE = [0.7, 1] as const;

function round2(n: number): number {
  return Math.round(n * 100) / 100;
}

export function clampRounded(value: number, [lo, hi]: readonly [number, number]): number {
  return Math.min(hi, Math.max(lo, round2(value)));
}

function numberIn(value: unknown, range: readonly [number, number], fallback: number): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(n) && n > 0 ? clampRounded(n, range) : fallback;
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

// Any stored or synced value set becomes a valid record; what cannot be read falls back.
export function normalizePrefs(raw: unknown): ReadingPrefs {
  const r = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  return {
    fontScale: numberIn(r.fontScale, FONT_SCALE_RANGE, DEFAULT_PREFS.fontScale),
    tone: numberIn(r.tone, TONE_RANGE, DEFAULT_PREFS.tone),
    highContrast: r.highContrast === true || r.highContrast === 'true',
    annotationsHidden: r.annotationsHidden === true || r.annotationsHidden === 'true',
    pageTurn: !(r.pageTurn === false || r.pageTurn === 'false'),
    theme: oneOf(r.theme, THEMES, DEFAULT_PREFS.theme),
    lineHeight: oneOf(r.lineHeight, LINE_HEIGHTS, DEFAULT_PREFS.lineHeight),
    measure: oneOf(r.measure, MEASURES, DEFAULT_PREFS.measure),
    mode: oneOf(r.mode, MODES, DEFAULT_PREFS.mode),
    fontFamily: oneOf(r.fontFamily, FONT_FAMILIES, DEFAULT_PREFS.fontFamily),
    textAlign: oneOf(r.textAlign, ALIGNS, DEFAULT_PREFS.textAlign),
  };
}

// The stored JSON text, or null when absent or unreadable.
export function parseStoredPrefs(text: string | null | undefined): ReadingPrefs | null {
  if (text == null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value && typeof value === 'object' && !Array.isArray(value) ? normalizePrefs(value) : null;
  } catch {
    return null;
  }
}

// Field -> synced setting key.
export const SETTING_KEYS: { readonly [K in keyof ReadingPrefs]: string } = {
  fontScale: 'reading_font_scale',
  highContrast: 'reading_high_contrast',
  theme: 'reading_theme',
  lineHeight: 'reading_line_height',
  measure: 'reading_measure',
  mode: 'reading_mode',
  annotationsHidden: 'annotations_hidden',
  fontFamily: 'reading_font',
  textAlign: 'reading_align',
  tone: 'reading_tone',
  pageTurn: 'reading_page_turn',
};

// The database value of one field: null (no setting) for the default, else its text.
export function settingValue<K extends keyof ReadingPrefs>(field: K, value: ReadingPrefs[K]): string | null {
  if (value === DEFAULT_PREFS[field]) return null;
  return String(value);
}

export function toSettings(prefs: ReadingPrefs): Record<string, string | null> {
  const out: Record<string, string | null> = {};
  for (const field of Object.keys(SETTING_KEYS) as (keyof ReadingPrefs)[]) {
    out[SETTING_KEYS[field]] = settingValue(field, prefs[field]);
  }
  return out;
}

// Synced settings (null or absent = default) back into a record.
export function fromSettings(settings: Record<string, string | null | undefined>): ReadingPrefs {
  const raw: Record<string, unknown> = {};
  for (const field of Object.keys(SETTING_KEYS) as (keyof ReadingPrefs)[]) {
    const v = settings[SETTING_KEYS[field]];
    if (v != null) raw[field] = v;
  }
  return normalizePrefs(raw);
}
