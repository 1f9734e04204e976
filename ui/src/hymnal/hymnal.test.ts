import { describe, expect, it } from 'vitest';

import { linkNumber } from './HymnView';
import { readStep } from './sizes';
import type { Stanza } from '../bridge/types/hymnal';
import { worshipScreens } from './worship';

const verse = (n: number): Stanza => ({ kind: 'verse', number: n, lines: [`v${n}`] });
const chorus: Stanza = { kind: 'chorus', lines: ['c'] };
const label = (t: string): Stanza => ({ kind: 'label', lines: [t] });

describe('hymnal', () => {
  it.each([
    ['verses and choruses one per screen', [verse(1), chorus, verse(2)], [null, null, null], 3],
    ['a heading joins the stanza after it', [label('Parte I'), verse(1), verse(2)], ['Parte I', null], 2],
    ['two headings in a row join', [label('A'), label('B'), verse(1)], ['A B'], 1],
    ['a heading at the end keeps a screen', [verse(1), label('Fim')], [null, 'Fim'], 2],
    ['no stanza at all still has one screen', [], [null], 1],
  ])('worship mode: %s', (_, stanzas, headings, count) => {
    const screens = worshipScreens(stanzas);
    expect(screens).toHaveLength(count);
    expect(screens.map((s) => s.heading)).toEqual(headings);
  });

  it.each([
    ['0', 0],
    ['4', 4],
    ['5', 1],
    ['-1', 1],
    ['2.5', 1],
    ['', 1],
    [null, 1],
  ])('the stored size %j is step %i', (stored, step) => {
    expect(readStep(stored)).toBe(step);
  });
});

describe('hymn links', () => {
  it.each([
    ['a whole printed number', { seq: 936, number: 938 }, 938],
    ['a number stored as digits', { seq: 3, number: '12' }, 12],
    ['a number with letters: the place shown instead', { seq: 40, number: '12A' }, 40],
    ['no number: the place', { seq: 7, number: null }, 7],
  ])('%s', (_name, hymn, link) => {
    expect(linkNumber(hymn)).toBe(link);
  });
});
