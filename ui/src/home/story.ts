// The story viewer's rules: how long a slide stays, where Next and Previous lead, and what a
// pointer gesture means.
import type { StoryGroup, StorySlide } from '../bridge/types/home';

export const MIN_SLIDE_MS = 8_000;
export const MAX_SLIDE_MS = 90_000;
const CHARS_PER_SECOND = 15;

// Reading time of the body and every version's text at 15 characters a second, 8 s to 90 s.
export function slideDuration(slide: Pick<StorySlide, 'body' | 'versions'>): number {
  const chars = slide.body.length + slide.versions.reduce((n, v) => n + v.text.length, 0);
  return Math.min(MAX_SLIDE_MS, Math.max(MIN_SLIDE_MS, Math.round((chars * 1000) / CHARS_PER_SECOND)));
}

export interface StoryAt {
  group: number;
  slide: number;
}

// Where Next leads: the group's next slide, else the next group's first (`finished` names the
// group just completed), else the end (null).
export function nextSlide(groups: StoryGroup[], at: StoryAt): { to: StoryAt | null; finished: number | null } {
  if (at.slide + 1 < groups[at.group].slides.length) return { to: { group: at.group, slide: at.slide + 1 }, finished: null };
  return { to: at.group + 1 < groups.length ? { group: at.group + 1, slide: 0 } : null, finished: at.group };
}

// Where Previous leads: the previous slide, else the previous group's first slide; the first
// group stays on its first slide.
export function previousSlide(at: StoryAt): StoryAt {
  if (at.slide > 0) return { group: at.group, slide: at.slide - 1 };
  return { group: Math.max(0, at.group - 1), slide: 0 };
}

export const TAP_SLOP_PX = 12;

// What a released pointer did, from its movement (dx, dy) and where it went down.
export type Gesture = 'close' | 'next-group' | 'previous-group' | 'back' | 'forward' | 'none';
export function gestureOf(dx: number, dy: number, startX: number, width: number): Gesture {
  if (dy > 90 && Math.abs(dx) < 60) return 'close';
  if (Math.abs(dx) > 60 && Math.abs(dx) > 1.5 * Math.abs(dy)) return dx < 0 ? 'next-group' : 'previous-group';
  if (Math.hypot(dx, dy) > TAP_SLOP_PX) return 'none';
  return startX < width / 3 ? 'back' : 'forward';
}

// "Hoje · 2 de 5 stories vistos".
export function seenCaption(seen: number, total: number): string {
  return `Hoje · ${seen} de ${total} ${total === 1 ? 'story visto' : 'stories vistos'}`;
}
