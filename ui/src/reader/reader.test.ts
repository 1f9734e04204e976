import { describe, expect, it } from 'vitest';

import { composerForN, passageRange } from './chapters';
import { splitDivineName } from './divineName';
import { readerKey } from './keyboard';
import { leafFrames, shouldTurn, smootherstep, TURN_FRAMES } from './pageTurn';
import { commonColor, EMPTY_SELECTION, stepVerse, toggleVerse, type Selection } from './selection';

const sel = (verses: number[], primary: number | null): Selection => ({ verses, primary });

describe('verse selection', () => {
  it.each([
    ['first click selects', EMPTY_SELECTION, 3, false, sel([3], 3)],
    ['shift extends from the primary', sel([3], 3), 7, true, sel([3, 4, 5, 6, 7], 7)],
    ['shift backwards keeps what was there', sel([2, 9], 9), 6, true, sel([2, 6, 7, 8, 9], 6)],
    ['shift without a primary is a plain toggle', EMPTY_SELECTION, 5, true, sel([5], 5)],
    ['clicking the primary hands it to the highest left', sel([3, 4, 5, 6, 7], 7), 7, false, sel([3, 4, 5, 6], 6)],
    ['clicking another keeps the primary', sel([3, 4, 5], 4), 5, false, sel([3, 4], 4)],
    ['removing the last clears the primary', sel([4], 4), 4, false, EMPTY_SELECTION],
    ['adding makes the new verse primary', sel([8], 8), 2, false, sel([2, 8], 2)],
  ])('%s', (_, before, verse, extend, after) => {
    expect(toggleVerse(before, verse, extend)).toEqual(after);
  });

  it.each([
    [EMPTY_SELECTION, 1, 1],
    [EMPTY_SELECTION, -1, 30],
    [sel([1], 1), -1, 1],
    [sel([30], 30), 1, 30],
    [sel([3, 9], 3), 1, 4],
  ] as const)('j/k from %o by %d → %d', (s, delta, verse) => {
    expect(stepVerse(s, delta, 30)).toBe(verse);
  });

  it('shares a colour only when every verse has it', () => {
    const colors: Record<number, string | null> = { 1: 'yellow', 2: 'yellow', 3: 'green', 4: null };
    expect(commonColor([1, 2], (v) => colors[v])).toBe('yellow');
    expect(commonColor([1, 3], (v) => colors[v])).toBeNull();
    expect(commonColor([4], (v) => colors[v])).toBeNull();
    expect(commonColor([], (v) => colors[v])).toBeNull();
  });
});

describe('chapters', () => {
  it('composer requests', () => {
    expect(composerForN(50, 30)).toEqual({ first: 30, last: 30, kind: 'note' });
    expect(composerForN(4, 30)).toEqual({ first: 4, last: 4, kind: 'note' });
    expect(passageRange({ verseStart: null, verseEnd: null })).toEqual({ first: 1, last: 1, kind: 'note' });
    expect(passageRange({ verseStart: 3, verseEnd: 7 })).toEqual({ first: 3, last: 7, kind: 'note' });
  });
});

describe('divine name', () => {
  it.each([
    ['O SENHOR é o meu pastor', ['O ', '*SENHOR', ' é o meu pastor']],
    ['LORD, LORD!', ['*LORD', ', ', '*LORD', '!']],
    ['SENHORES e LORDS e SIGNORE2', ['SENHORES e LORDS e SIGNORE2']],
    ['do SENHOR', ['do ', '*SENHOR']],
    ['Senhor', ['Senhor']],
    ['ÁSENHOR', ['ÁSENHOR']],
    ['', ['']],
  ])('%s', (text, parts) => {
    expect(splitDivineName(text).map((p) => (p.divine ? `*${p.text}` : p.text))).toEqual(parts);
  });
});

describe('page turn', () => {
  it('eases through 31 frames from rest to rest', () => {
    const frames = leafFrames(true);
    expect(frames).toHaveLength(TURN_FRAMES);
    expect(smootherstep(0.5)).toBeCloseTo(0.5);
    expect(frames[0]).toMatchObject({ rotate: -0, lift: 0, frontShade: 0, backLight: 0.3, opacity: 1 });
    expect(frames[30]).toMatchObject({ rotate: -180, frontShade: 0.6, backLight: 0, opacity: 0 });
    expect(frames[30].lift).toBeCloseTo(0);
    expect(frames[15].lift).toBeCloseTo(56);
    expect(leafFrames(false)[30].rotate).toBe(180);
    // opaque until the last 18 % of the turn, then fading
    expect(frames.filter((f) => f.progress <= 0.82).every((f) => f.opacity === 1)).toBe(true);
    expect(frames[29].opacity).toBeGreaterThan(0);
    expect(frames[29].opacity).toBeLessThan(1);
  });

  it.each([
    [true, false, 45008, 45009, true],
    [true, true, 45008, 45009, false],
    [false, false, 45008, 45009, false],
    [true, false, 45008, 45008, false],
    [true, false, null, 45009, false],
  ])('pref %s, reduced %s, %s → %s turns: %s', (pref, reduced, before, after, turns) => {
    expect(shouldTurn(pref, reduced, before, after)).toBe(turns);
  });
});

describe('reader keys', () => {
  const key = (k: string, mods: Partial<KeyboardEvent> = {}) => ({
    key: k,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    defaultPrevented: false,
    ...mods,
  });
  const focus = (inside: string | null) => ({ closest: () => inside }) as unknown as Element;
  it.each([
    [key('j'), null, false, 'down'],
    [key('k'), null, false, 'up'],
    [key('ArrowLeft'), null, false, 'prev'],
    [key('ArrowRight'), null, false, 'next'],
    [key('n'), null, false, 'note'],
    [key('h'), null, false, 'highlight'],
    [key('x'), null, false, null],
    [key('j', { ctrlKey: true }), null, false, null],
    [key('j', { altKey: true }), null, false, null],
    [key('j', { defaultPrevented: true }), null, false, null],
    [key('j'), focus('input'), false, null],
    [key('j'), focus(null), false, 'down'],
    [key('j'), null, true, null],
  ])('%o', (e, f, dialog, action) => {
    expect(readerKey(e, f, dialog)).toBe(action);
  });
});
