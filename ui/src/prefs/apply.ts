// Applying an appearance to the document: data attributes drive the theme style sheet, custom
// properties carry the reading metrics, and the theme-color meta is the window/system bar colour.
import type { ConcreteTheme, ReadingPrefs } from './readingPrefs';
import { FONT_STACK, LINE_HEIGHT_VALUE, MEASURE_CH, THEME_BACKGROUND } from './themes';

export type Look = Partial<Omit<ReadingPrefs, 'theme'>> & { theme: ConcreteTheme };

export function systemPrefersDark(): boolean {
  try {
    return window.matchMedia('(prefers-color-scheme: dark)').matches;
  } catch {
    return false;
  }
}

export function resolveTheme(theme: string, prefersDark: boolean): ConcreteTheme {
  return theme in THEME_BACKGROUND ? (theme as ConcreteTheme) : prefersDark ? 'dark' : 'light';
}

export function applyLook(look: Look, doc: Document = document): void {
  const root = doc.documentElement;
  const set = (name: string, value: string | undefined) => {
    if (value === undefined) root.removeAttribute(name);
    else root.setAttribute(name, value);
  };
  set('data-theme', look.theme);
  set('data-mode', look.mode ?? 'study');
  set('data-contrast', look.highContrast ? 'high' : undefined);
  set('data-annotations', look.annotationsHidden ? 'hidden' : undefined);
  set('data-align', look.textAlign === 'justify' ? 'justify' : undefined);
  set('data-page-turn', look.pageTurn === false ? 'off' : undefined);
  const style = root.style;
  const prop = (name: string, value: string | undefined) =>
    value === undefined ? style.removeProperty(name) : style.setProperty(name, value);
  prop('--reading-font', look.fontFamily ? FONT_STACK[look.fontFamily] : undefined);
  prop('--reading-scale', look.fontScale !== undefined ? String(look.fontScale) : undefined);
  prop('--reading-line-height', look.lineHeight ? String(LINE_HEIGHT_VALUE[look.lineHeight]) : undefined);
  prop('--reading-measure', look.measure ? `${MEASURE_CH[look.measure]}ch` : undefined);
  prop('--reading-tone-overlay', look.tone !== undefined ? String(Math.round((1 - look.tone) * 100) / 100) : undefined);
  const meta = doc.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute('content', THEME_BACKGROUND[look.theme]);
}

export function applyPrefs(prefs: ReadingPrefs, prefersDark = systemPrefersDark()): void {
  applyLook({ ...prefs, theme: resolveTheme(prefs.theme, prefersDark) });
}
