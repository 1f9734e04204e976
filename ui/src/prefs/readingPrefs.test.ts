import { describe, expect, it } from 'vitest';

import { bootLook } from '../boot/bootLook';
import { DEFAULT_PREFS, fromSettings, normalizePrefs, parseStoredPrefs, toSettings } from './readingPrefs';

describe('normalizePrefs', () => {
  it.each([
    [{ fontScale: 2 }, { fontScale: 1.6 }],
    [{ fontScale: 0.5 }, { fontScale: 0.9 }],
    [{ fontScale: 'abc' }, { fontScale: 1 }],
    [{ fontScale: 0 }, { fontScale: 1 }],
    [{ fontScale: '1.234' }, { fontScale: 1.23 }],
    [{ tone: 0.5 }, { tone: 0.7 }],
    [{ tone: 1.3 }, { tone: 1 }],
    [{ highContrast: 'true' }, { highContrast: true }],
    [{ highContrast: 1 }, { highContrast: false }],
    [{ pageTurn: 'false' }, { pageTurn: false }],
    [{ pageTurn: 0 }, { pageTurn: true }],
    [
      { theme: 'neon', measure: 'wide', fontFamily: 'comic' },
      { theme: 'system', measure: 'wide', fontFamily: 'newsreader' },
    ],
  ])('%j', (raw, expected) => {
    expect(normalizePrefs(raw)).toEqual({ ...DEFAULT_PREFS, ...expected });
  });

  it('treats unreadable storage as no record', () => {
    expect(parseStoredPrefs('{oops')).toBeNull();
    expect(parseStoredPrefs('[1]')).toBeNull();
    expect(parseStoredPrefs(null)).toBeNull();
  });
});

describe('synced settings', () => {
  it('stores nothing for a record of defaults', () => {
    expect(Object.values(toSettings({ ...DEFAULT_PREFS })).every((v) => v === null)).toBe(true);
  });

  it('writes only what differs, booleans as their non-default text', () => {
    const prefs = { ...DEFAULT_PREFS, theme: 'dark' as const, highContrast: true, pageTurn: false, fontScale: 1.25 };
    const s = toSettings(prefs);
    expect(s).toMatchObject({
      reading_theme: 'dark',
      reading_high_contrast: 'true',
      reading_page_turn: 'false',
      reading_font_scale: '1.25',
      reading_mode: null,
    });
    expect(fromSettings(s)).toEqual(prefs);
  });
});

describe('bootLook (before the first frame)', () => {
  it.each([
    ['missing record, light system', null, false, { theme: 'light', mode: 'study' }],
    ['missing record, dark system', null, true, { theme: 'dark' }],
    ['stored system theme follows the system', '{"theme":"system"}', true, { theme: 'dark' }],
    ['unknown theme behaves like system', '{"theme":"neon"}', false, { theme: 'light' }],
    ['concrete theme wins over the system', '{"theme":"sepia"}', true, { theme: 'sepia' }],
    ['corrupt JSON keeps the built-in look', '{', false, { theme: 'light' }],
    ['"true" text is not exactly true', '{"highContrast":"true"}', false, { highContrast: false }],
  ])('%s', (_name, stored, dark, expected) => {
    expect(bootLook(stored, dark)).toMatchObject(expected);
  });

  it('takes numbers only inside their limits, without clamping', () => {
    expect(bootLook('{"fontScale":2,"tone":0.5}', false)).not.toHaveProperty('fontScale');
    expect(bootLook('{"fontScale":2,"tone":0.5}', false)).not.toHaveProperty('tone');
    expect(bootLook('{"fontScale":1.2,"tone":0.8}', false)).toMatchObject({ fontScale: 1.2, tone: 0.8 });
  });
});
