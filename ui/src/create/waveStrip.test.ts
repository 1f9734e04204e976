import { describe, expect, it } from 'vitest';

import { barHeights, fnv1a, litBars, mulberry32 } from './waveStrip';

describe('wave strips', () => {
  it('hashes with 32-bit FNV-1a', () => {
    // Published test vectors of FNV-1a, 32 bits.
    const vectors: [string, number][] = [
      ['', 0x811c9dc5],
      ['a', 0xe40c292c],
      ['foobar', 0xbf9cf968],
    ];
    for (const [text, hash] of vectors) expect(fnv1a(text)).toBe(hash);
  });

  it('draws the same bars for the same seed and others for another', () => {
    const a = barHeights('server:pt-ana', 24);
    expect(barHeights('server:pt-ana', 24)).toEqual(a);
    expect(barHeights('server:pt-bruno', 24)).not.toEqual(a);
    expect(a).toHaveLength(24);
    for (const h of [...a, ...barHeights('x', 48)]) {
      expect(h).toBeGreaterThanOrEqual(0.18);
      expect(h).toBeLessThanOrEqual(1);
    }
  });

  it('keeps the generator in [0, 1) and one bar in the middle of the arch', () => {
    const next = mulberry32(fnv1a('seed'));
    for (let i = 0; i < 1000; i++) {
      const v = next();
      expect(v).toBeGreaterThanOrEqual(0);
      expect(v).toBeLessThan(1);
    }
    // One bar stands at x = 0.5, the top of the arch: height = 0.35 + 0.65 × random, uncut.
    const [only] = barHeights('v', 1);
    expect(only).toBeCloseTo(0.35 + 0.65 * mulberry32(fnv1a('v'))(), 12);
  });

  it('colours the bars the progress has reached', () => {
    const cases: [number, number, number][] = [
      [0, 24, 0],
      [0.35, 24, 8],
      [1, 24, 24],
      [0.5, 48, 24],
      [1.7, 48, 48],
      [-1, 48, 0],
    ];
    for (const [progress, count, lit] of cases) expect(litBars(progress, count)).toBe(lit);
  });
});
