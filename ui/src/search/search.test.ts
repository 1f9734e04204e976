import { describe, expect, it } from 'vitest';

import { answerParts, canAsk } from './ask';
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
