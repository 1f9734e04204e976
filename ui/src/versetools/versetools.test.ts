import { describe, expect, it } from 'vitest';

import type { VerseVersion } from '../bridge/types/versetools';
import { besideIds, groupLike } from './VersionsTab';
import { parsePins, parseTab, togglePin } from './tabState';
import { nextLimit } from './WordStudyDialog';

describe('verse tools state', () => {
  it.each([
    ['xref', 'xref'],
    ['notes', 'notes'],
    ['graph', 'versions'],
    [null, 'versions'],
  ])('a stored tab %s opens %s', (stored, tab) => {
    expect(parseTab(stored)).toBe(tab);
  });

  it.each([
    ['["kjv","web"]', ['kjv', 'web']],
    ['["kjv",3,null,"web"]', ['kjv', 'web']],
    ['{"kjv":1}', []],
    ['[broken', []],
    [null, []],
  ])('pins %s read as %j', (stored, pins) => {
    expect(parsePins(stored)).toEqual(pins);
  });

  it('pins at the end and unpins in place', () => {
    expect(togglePin(['kjv', 'web'], 'livre')).toEqual(['kjv', 'web', 'livre']);
    expect(togglePin(['kjv', 'web', 'livre'], 'web')).toEqual(['kjv', 'livre']);
  });

  it('reads beside the text the first three pinned versions other than the main one', () => {
    expect(besideIds(['livre'], 'livre')).toEqual([]);
    expect(besideIds(['a', 'livre', 'b', 'c', 'd', 'e'], 'livre')).toEqual(['a', 'b', 'c']);
  });

  it('shows 20 occurrences, then 60, 100, … up to 200', () => {
    const seen = [20];
    for (let next = nextLimit(20); next !== null; next = nextLimit(next)) seen.push(next);
    expect(seen).toEqual([20, 60, 100, 140, 180, 200]);
  });

  it('groups the verse versions under the library languages, in its order; others come last', () => {
    const v = (id: string, lang: string, langName: string): VerseVersion => ({
      id,
      label: id,
      name: id,
      lang,
      langName,
      direction: 'ltr',
      text: '',
      misaligned: false,
    });
    const library = [
      { lang: 'pt', langName: 'Português', items: [v('livre', 'pt', 'Português'), v('almeida', 'pt', 'Português')] },
      { lang: 'en', langName: 'Inglês', items: [v('web', 'en', 'Inglês'), v('kjv', 'en', 'Inglês')] },
    ];
    const got = groupLike(library, [
      v('kjv', 'en', 'Inglês'),
      v('tischendorf', 'grc', 'Grego'),
      v('almeida', 'pt', 'Português'),
      v('web', 'en', 'Inglês'),
    ]);
    expect(got.map((g) => [g.lang, g.items.map((i) => i.id)])).toEqual([
      ['pt', ['almeida']],
      ['en', ['web', 'kjv']],
      ['grc', ['tischendorf']],
    ]);
  });
});
