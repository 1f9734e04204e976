// Presentation values tied to the reading preferences.
import type { ConcreteTheme, FontFamily, LineHeight, Measure, Theme } from './readingPrefs';

export const THEME_BACKGROUND: Record<ConcreteTheme, string> = {
  light: '#fcfaf6',
  sand: '#f6efd0',
  sepia: '#efe3cc',
  dark: '#0f1317',
  amber: '#1d1710',
  charcoal: '#262628',
  oled: '#000000',
};

export const THEME_LABEL: Record<Theme, string> = {
  system: 'Sistema',
  light: 'Claro',
  sand: 'Areia',
  sepia: 'Sépia',
  dark: 'Escuro',
  amber: 'Âmbar',
  charcoal: 'Carvão',
  oled: 'OLED',
};

// The palette names the system theme differently from the settings panel.
export function paletteThemeLabel(theme: Theme): string {
  return theme === 'system' ? 'Seguir o sistema' : THEME_LABEL[theme];
}

export const LINE_HEIGHT_VALUE: Record<LineHeight, number> = { compact: 1.45, normal: 1.6, relaxed: 1.8 };
export const MEASURE_CH: Record<Measure, number> = { narrow: 54, normal: 62, wide: 74 };
export const FONT_STACK: Record<FontFamily, string> = {
  newsreader: '"Newsreader", Georgia, "Times New Roman", serif',
  lora: '"Lora", Georgia, "Times New Roman", serif',
  atkinson: '"Atkinson Hyperlegible", system-ui, sans-serif',
  gentium: '"Gentium Book Plus", "Newsreader", Georgia, serif',
};
export const FONT_LABEL: Record<FontFamily, string> = {
  newsreader: 'Newsreader',
  lora: 'Lora',
  atkinson: 'Atkinson',
  gentium: 'Gentium',
};
