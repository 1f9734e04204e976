import { describe, expect, it } from 'vitest';

import { answerParts, canAsk } from './ask';
import { barPercent, NO_FILTERS, notesTabLabel, PAGE_SIZE, pagesFor, searchRequest, totalLabel, withChange } from './resultsPage';
import { CACHE_MS, queryOf, ResultCache } from './searchCache';

describe('search box', () => {
  it.each([
    ['a', null],
    ['  a ', null],
    [' amor ', 'amor'],
    ['Jo', 'Jo'],
    ['çã', 'çã'],
  ])('%j becomes %j', (text, query) => {
    expect(queryOf(text)).toBe(query);
  });

  it('keeps results per query and version for a minute', () => {
    let now = 1000;
    const cache = new ResultCache<string>(() => now);
    cache.set('amor', 'livre', 'A');
    cache.set('amor', null, 'B');
    expect(cache.get('amor', 'livre')).toBe('A');
    expect(cache.get('amor', null)).toBe('B');
    expect(cache.get('amor', 'web')).toBeUndefined();
    now += CACHE_MS - 1;
    expect(cache.get('amor', 'livre')).toBe('A');
    now += 1;
    expect(cache.get('amor', 'livre')).toBeUndefined();
  });
});

describe('ask panel', () => {
  it.each([
    ['fé', false, false],
    ['  fé  ', false, false],
    ['graça', false, true],
    ['graça', true, false],
  ])('%j running %s → %s', (q, running, ok) => {
    expect(canAsk(q, running)).toBe(ok);
  });

  it('cuts citations out of an answer', () => {
    expect(answerParts('Veja [1] e [12].')).toEqual([{ text: 'Veja ' }, { cite: 1 }, { text: ' e ' }, { cite: 12 }, { text: '.' }]);
    expect(answerParts('[2]')).toEqual([{ cite: 2 }]);
    expect(answerParts('sem [x] citação')).toEqual([{ text: 'sem [x] citação' }]);
  });
});

describe('search page', () => {
  it.each([
    [0, '0 versículos'],
    [1, '1 versículo'],
    [2, '2 versículos'],
    [31102, '31.102 versículos'],
  ])('%i hits read %j', (n, label) => {
    expect(totalLabel(n)).toBe(label);
  });

  it('names the notes tab with its count', () => {
    expect(notesTabLabel(12)).toBe('Notas · 12');
  });

  it.each([
    [0, 0, []],
    [0, 1, [0]],
    [0, PAGE_SIZE, [0]],
    [PAGE_SIZE - 1, PAGE_SIZE + 1, [0, 1]],
    [2990, 3000, [49]],
  ])('rows %i..%i need pages %j', (first, last, pages) => {
    expect(pagesFor(first, last)).toEqual(pages);
  });

  it('asks for a page of hits from its first row', () => {
    expect(searchRequest('amor', NO_FILTERS, 2)).toEqual({ query: 'amor', ...NO_FILTERS, offset: 2 * PAGE_SIZE, limit: PAGE_SIZE });
  });

  it('keeps short bars visible and scales the rest to the longest', () => {
    expect([barPercent(1, 1000), barPercent(500, 1000), barPercent(1000, 1000), barPercent(0, 0)]).toEqual([4, 50, 100, 0]);
  });

  it('starts from every book when another filter changes, and turns a reversed range round', () => {
    const onBook = { ...NO_FILTERS, book: 43 };
    expect(withChange(onBook, { version: 'livre' }).book).toBeNull();
    expect(withChange(onBook, { book: 45 }).book).toBe(45);
    const ranged = withChange(NO_FILTERS, { bookFrom: 40, bookTo: 43 });
    expect(withChange(ranged, { testament: 'OT' })).toMatchObject({ testament: 'OT', bookFrom: null, bookTo: null });
    expect(withChange(ranged, { bookTo: 10 })).toMatchObject({ bookFrom: 10, bookTo: 40 });
  });
});
