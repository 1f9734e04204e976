import { describe, expect, it } from 'vitest';

import { elapsedText, recordingName } from './attachFlow';
import { verseRuns } from './commands';

describe('recordings', () => {
  it.each([
    ['audio/webm;codecs=opus', 'Gravação 05-03 09h07.webm'],
    ['audio/mp4', 'Gravação 05-03 09h07.m4a'],
    ['audio/ogg;codecs=opus', 'Gravação 05-03 09h07.ogg'],
  ])('a %s recording is named %j', (type, name) => {
    expect(recordingName(type, new Date(2026, 2, 5, 9, 7))).toBe(name);
  });

  it.each([
    [0, '0:00'],
    [59_999, '0:59'],
    [61_000, '1:01'],
    [3_600_000, '60:00'],
  ])('%i ms reads %s', (ms, text) => {
    expect(elapsedText(ms)).toBe(text);
  });
});

describe('verseRuns', () => {
  it('groups toggled verses into consecutive runs, in order', () => {
    expect(verseRuns([5, 1, 2, 3, 9, 10])).toEqual([[1, 2, 3], [5], [9, 10]]);
  });
});
