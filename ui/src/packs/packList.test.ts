import { describe, expect, it } from 'vitest';

import { entryDetails, formatPackSize, sortEntries } from './packList';
import type { CatalogueEntry } from '../bridge/types/packs';

const names: Record<string, string> = { pt: 'Português', en: 'Inglês', it: 'Italiano' };
const langName = (c: string) => names[c] ?? c;
const entry = (id: string, lang: string | null, name = id): CatalogueEntry => ({
  id,
  kind: 'bible',
  name,
  lang,
  sizeBytes: 1,
  sha256: '',
});

describe('pack list', () => {
  it.each([
    [5_250_000, '5,3 MB'],
    [12_300_000, '12 MB'],
    [9_960_000, '10,0 MB'],
    [12_500_000, '13 MB'],
    [0, '0 KB'],
    [1, '1 KB'],
    [45_300, '45 KB'],
    [999_400, '999 KB'],
    [999_600, '1,0 MB'],
  ])('shows %d bytes as %s', (bytes, text) => {
    expect(formatPackSize(bytes)).toBe(text);
  });

  it('lists Portuguese first, then by language name, packs without a language before the others', () => {
    const sorted = sortEntries(
      [entry('it', 'it'), entry('en', 'en'), entry('x', null), entry('pt-b', 'pt', 'B'), entry('pt-a', 'pt', 'A')],
      langName,
    );
    expect(sorted.map((e) => e.id)).toEqual(['pt-a', 'pt-b', 'x', 'en', 'it']);
  });

  it('describes author, language, size and cross references', () => {
    expect(entryDetails({ ...entry('kjv', 'en'), author: 'Rei Tiago', sizeBytes: 5_250_000, crossReferences: true }, langName)).toBe(
      'Rei Tiago · Inglês · 5,3 MB · com referências cruzadas',
    );
    expect(entryDetails(entry('x', null), langName)).toBe('1 KB');
  });
});
