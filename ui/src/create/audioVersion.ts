// Which language and version the "Áudio" tab reads: one of the four languages the server's voices
// speak, offered when an installed version of it holds the book, and a version of that language.
import type { VersionDescriptor } from '../bridge/types/reader';

export const AUDIO_LANGUAGES: [string, string][] = [
  ['pt', 'Português'],
  ['en', 'Inglês'],
  ['it', 'Italiano'],
  ['es', 'Espanhol'],
];

const PREFERRED: Record<string, string[]> = {
  pt: ['ara', 'livre', 'bpm', 'almeida'],
  en: ['web', 'kjv', 'bsb', 'asv'],
  it: ['riveduta', 'giovanni'],
  es: ['rv1909', 'sse', 'bes', 'pdt'],
};

const primaryLanguage = (lang: string) => lang.split(/[-_]/)[0].toLowerCase();

// The versions of `language` among those that hold the passage's book.
export function versionsOf(available: VersionDescriptor[], language: string): VersionDescriptor[] {
  return available.filter((v) => primaryLanguage(v.lang) === language);
}

// The main version's language when it is one of the four, else Portuguese.
export function startLanguage(main: VersionDescriptor): string {
  const lang = primaryLanguage(main.lang);
  return AUDIO_LANGUAGES.some(([code]) => code === lang) ? lang : 'pt';
}

// The user's choice among the language's versions, else the main version when it speaks the
// language, else the first present of the preferred versions, else the first, else the main one.
export function audioVersion(
  available: VersionDescriptor[],
  language: string,
  main: VersionDescriptor,
  choice: string | null,
): VersionDescriptor {
  const versions = versionsOf(available, language);
  const chosen = versions.find((v) => v.id === choice);
  if (chosen) return chosen;
  if (primaryLanguage(main.lang) === language) return main;
  for (const id of PREFERRED[language] ?? []) {
    const v = versions.find((x) => x.id === id);
    if (v) return v;
  }
  return versions[0] ?? main;
}
