import { describe, expect, it } from 'vitest';

import { gestureOf, nextSlide, previousSlide, seenCaption, slideDuration } from './story';
import type { StoryGroup } from '../bridge/types/home';

const text = (n: number) => 'x'.repeat(n);
const version = (n: number) => ({ label: 'WEB', langName: 'Inglês', direction: 'ltr', text: text(n) });

describe('story slides', () => {
  it.each([
    ['30 characters', { body: text(30), versions: [] }, 8_000],
    ['150 characters', { body: text(150), versions: [] }, 10_000],
    ['body and versions together', { body: text(100), versions: [version(50), version(50)] }, 13_333],
    ['3,000 characters', { body: text(3_000), versions: [] }, 90_000],
  ])('%s last %i ms', (_, slide, ms) => {
    expect(slideDuration(slide)).toBe(ms);
  });

  const group = (id: string, slides: number): StoryGroup => ({
    id,
    label: id,
    slides: Array.from({ length: slides }, () => ({ kind: 'prompt' as const, title: '', body: '', reference: '', versions: [] })),
  });
  const groups = [group('a', 2), group('b', 1)];

  it.each([
    [{ group: 0, slide: 0 }, { group: 0, slide: 1 }, null],
    [{ group: 0, slide: 1 }, { group: 1, slide: 0 }, 0],
    [{ group: 1, slide: 0 }, null, 1],
  ])('Next from %j leads to %j, finishing group %j', (at, to, finished) => {
    expect(nextSlide(groups, at)).toEqual({ to, finished });
  });

  it.each([
    [
      { group: 0, slide: 1 },
      { group: 0, slide: 0 },
    ],
    [
      { group: 1, slide: 0 },
      { group: 0, slide: 0 },
    ],
    [
      { group: 0, slide: 0 },
      { group: 0, slide: 0 },
    ],
  ])('Previous from %j leads to %j', (at, to) => {
    expect(previousSlide(at)).toEqual(to);
  });

  it.each([
    ['tap on the left third', 2, 3, 50, 'back'],
    ['tap elsewhere', 0, 0, 200, 'forward'],
    ['drift under 12 px still taps', 8, 8, 200, 'forward'],
    ['drift over 12 px cancels the tap', 10, 10, 200, 'none'],
    ['swipe down', 10, 120, 200, 'close'],
    ['swipe down too far sideways', 70, 120, 200, 'none'],
    ['swipe left', -100, 20, 200, 'next-group'],
    ['swipe right', 100, 20, 200, 'previous-group'],
    ['diagonal, not sideways enough', 80, 70, 200, 'none'],
  ])('%s is %s', (_, dx, dy, startX, gesture) => {
    expect(gestureOf(dx, dy, startX, 300)).toBe(gesture);
  });

  it.each([
    [0, 1, 'Hoje · 0 de 1 story visto'],
    [2, 6, 'Hoje · 2 de 6 stories vistos'],
  ])('%i of %i seen reads %s', (seen, total, caption) => {
    expect(seenCaption(seen, total)).toBe(caption);
  });
});
