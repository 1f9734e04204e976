// Detaching an embed: the verse becomes quoted text that belongs to the note.
import { EMBED_LINE } from './dialect';

// The body with the k-th "![[reference]]" line replaced by the quoted verses.
export function detachEmbed(body: string, reference: string, occurrence: number, replacement: string): string {
  // Line breaks are kept as written; even entries are the lines.
  const parts = body.split(/(\r\n|\r|\n)/);
  let seen = 0;
  for (let i = 0; i < parts.length; i += 2) {
    const m = EMBED_LINE.exec(parts[i].replace(/\s+$/, ''));
    if (m && m[1].trim() === reference && seen++ === occurrence) {
      parts[i] = replacement;
      return parts.join('');
    }
  }
  return body;
}

// The quoted text an embed turns into.
export function detachedText(reference: string, versionLabel: string, verses: { verse: number; text: string }[]) {
  const head = `> **${reference}** (${versionLabel})`;
  if (verses.length === 1) return `${head}\n> ${verses[0].text}`;
  return [head, ...verses.map((v) => `> ${v.verse} ${v.text}`)].join('\n');
}
