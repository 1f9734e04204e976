// The decorative sound-wave strips of the "Áudio" tab: bar heights drawn from a pseudo-random
// sequence seeded by the 32-bit FNV-1a hash of a seed text (mulberry32), shaped by a sine arch so
// the middle bars stand taller, and always between 0.18 and 1 of the strip.

// 32-bit FNV-1a over the text's UTF-16 code units, as an unsigned number.
export function fnv1a(text: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

// The mulberry32 generator: each call answers the next number in [0, 1).
export function mulberry32(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function barHeights(seed: string, count: number): number[] {
  const random = mulberry32(fnv1a(seed));
  return Array.from({ length: count }, (_, i) => {
    const x = count === 1 ? 0.5 : i / (count - 1);
    const arch = 0.45 + 0.55 * Math.pow(Math.sin(Math.PI * x), 0.7);
    return Math.min(1, Math.max(0.18, arch * (0.35 + 0.65 * random())));
  });
}

// How many bars from the left are coloured at `progress` (0..1).
export function litBars(progress: number, count: number): number {
  return Math.round(Math.min(1, Math.max(0, progress)) * count);
}
