// How the pack panel orders and labels what the server offers.
import type { CatalogueEntry, PackKind } from '../bridge/types/packs';

export const KIND_GROUPS: { kind: PackKind; heading: string }[] = [
  { kind: 'bible', heading: 'Bíblias' },
  { kind: 'devotional', heading: 'Devocionais' },
  { kind: 'hymnal', heading: 'Hinários' },
  { kind: 'book', heading: 'Livros' },
  { kind: 'commentary', heading: 'Comentários' },
  { kind: 'topics', heading: 'Tópicos' },
  { kind: 'lexicon', heading: 'Léxico e texto original' },
];

// Decimal megabytes: one decimal below 10, whole from 10 on (halves up), with a decimal comma.
// Below a megabyte, whole kilobytes (at least 1 for a file that has any byte), so that a small
// pack never reads "0,0 MB". The download progress uses it too, so both agree.
export function formatPackSize(bytes: number): string {
  const kb = bytes > 0 ? Math.max(1, Math.round(bytes / 1000)) : 0;
  if (kb < 1000) return `${kb} KB`;
  const mb = bytes / 1_000_000;
  if (mb < 10) return `${(Math.round(mb * 10) / 10).toFixed(1).replace('.', ',')} MB`;
  return `${Math.round(mb)} MB`;
}

const collator = new Intl.Collator('pt-BR');

// Portuguese packs first, then by the Portuguese name of the language (packs without one before
// the others), then by name.
export function sortEntries(entries: CatalogueEntry[], langName: (code: string) => string): CatalogueEntry[] {
  const rank = (e: CatalogueEntry) => (e.lang === 'pt' ? 0 : e.lang ? 2 : 1);
  return [...entries].sort(
    (a, b) =>
      rank(a) - rank(b) ||
      collator.compare(a.lang ? langName(a.lang) : '', b.lang ? langName(b.lang) : '') ||
      collator.compare(a.name, b.name),
  );
}

// "Autor · Inglês · 5,3 MB · com referências cruzadas"
export function entryDetails(e: CatalogueEntry, langName: (code: string) => string): string {
  let text = '';
  if (e.author) text += `${e.author} · `;
  if (e.lang) text += `${langName(e.lang)} · `;
  text += formatPackSize(e.sizeBytes);
  if (e.crossReferences) text += ' · com referências cruzadas';
  return text;
}
