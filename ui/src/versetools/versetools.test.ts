import { describe, expect, it } from 'vitest';

import { besideIds } from './VersionsTab';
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
});
