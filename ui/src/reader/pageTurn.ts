// The page-turn leaf: 900 ms over 31 key frames of a smootherstep curve.

export const TURN_MS = 900;
export const TURN_FRAMES = 31;
const LIFT_PX = 56;
export const PERSPECTIVE_PX = 1900;
export const SHADOW_PX = 150;
const FADE_FROM = 0.82; // the leaf fades out over the last 18 % of the turn

export const smootherstep = (t: number) => t * t * t * (t * (t * 6 - 15) + 10);

interface LeafFrame {
  offset: number; // 0..1, time
  progress: number; // 0..1, eased
  rotate: number; // degrees, signed by direction
  lift: number; // px
  frontShade: number; // 0..0.6
  backLight: number; // 0.3..0
  opacity: number;
}

// Forward turns hinge on the left edge and rotate to -180°; backward on the right edge to +180°.
export function leafFrames(forward: boolean): LeafFrame[] {
  const frames: LeafFrame[] = [];
  for (let i = 0; i < TURN_FRAMES; i++) {
    const offset = i / (TURN_FRAMES - 1);
    const progress = smootherstep(offset);
    frames.push({
      offset,
      progress,
      rotate: (forward ? -180 : 180) * progress,
      lift: LIFT_PX * Math.sin(Math.PI * progress),
      frontShade: 0.6 * progress,
      backLight: 0.3 * (1 - progress),
      opacity: progress <= FADE_FROM ? 1 : Math.max(0, 1 - (progress - FADE_FROM) / (1 - FADE_FROM)),
    });
  }
  return frames;
}

// Whether a chapter change turns the page.
export function shouldTurn(prefOn: boolean, reducedMotion: boolean, before: number | null, after: number): boolean {
  return prefOn && !reducedMotion && before !== null && before !== after;
}
