// The devotional's stored choices (language, pack) and the note shown when a reading is not in
// the language asked for.
import type { DevotionalDay, DevotionalReading } from '../bridge/types/home';

export const LANG_KEY = 'kalamo.devotional_lang';
export const PACK_KEY = 'kalamo:devotional';

export const LANGUAGES = [
  { code: 'pt', name: 'Português' },
  { code: 'en', name: 'Inglês' },
  { code: 'it', name: 'Italiano' },
  { code: 'es', name: 'Espanhol' },
] as const;

// The stored language, "pt" for anything else.
export function readLanguage(stored: string | null): string {
  return LANGUAGES.some((l) => l.code === stored) ? (stored as string) : 'pt';
}

const languageName = (code: string): string => LANGUAGES.find((l) => l.code === code)?.name ?? code;

export function translationNote(requested: string, reading: DevotionalReading): string | null {
  if (reading.lang === requested) return null;
  return `Este devocional ainda não tem tradução para ${languageName(requested)}; mostrando em ${languageName(reading.lang)}.`;
}

// The stored pack when it has readings that day, else the first.
export function chosenDevotional(days: DevotionalDay[], stored: string | null): DevotionalDay | null {
  return days.find((d) => d.id === stored) ?? days[0] ?? null;
}

// The reading of a period, else the first.
export function readingFor(day: DevotionalDay, period: string): DevotionalReading | null {
  return day.readings.find((r) => r.period === period) ?? day.readings[0] ?? null;
}
