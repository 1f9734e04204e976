import { describe, expect, it } from 'vitest';

import { detachEmbed, detachedText } from './detach';

describe('detaching an embed', () => {
  it.each([
    [[{ verse: 16, text: 'Porque Deus amou.' }], '> **João 3:16** (ARA)\n> Porque Deus amou.'],
    [
      [
        { verse: 1, text: 'Um.' },
        { verse: 2, text: 'Dois.' },
      ],
      '> **João 3:16** (ARA)\n> 1 Um.\n> 2 Dois.',
    ],
  ])('quotes %j', (verses, expected) => {
    expect(detachedText('João 3:16', 'ARA', verses)).toBe(expected);
  });

  it.each([
    [0, 'a  \r\nX\r\n![[ Salmos 23 ]]\r\nb'],
    [1, 'a  \r\n![[Salmos 23]]  \r\nX\r\nb'],
    [2, 'a  \r\n![[Salmos 23]]  \r\n![[ Salmos 23 ]]\r\nb'],
  ])('replaces occurrence %i only, keeping the rest of the body as written', (k, expected) => {
    expect(detachEmbed('a  \r\n![[Salmos 23]]  \r\n![[ Salmos 23 ]]\r\nb', 'Salmos 23', k, 'X')).toBe(expected);
  });
});
