import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { VerseVersions } from '../bridge/types/versetools';

// The core's answers, released by the test one call at a time.
const calls: { method: string; args: unknown[]; resolve: (value: unknown) => void }[] = [];
vi.mock('../bridge/methods', () => ({
  call: (method: string, ...args: unknown[]) => new Promise((resolve) => calls.push({ method, args, resolve })),
}));

const { forgetChapterVersions, knownVersions, learnChapterVersions } = await import('./verseVersions');

const answer = (title: string): VerseVersions => ({ ok: true, title, versions: [] });
const at = (verse: number) => ({ book: 43, chapter: 3, verse });

describe('a chapter’s verse versions learnt ahead', () => {
  beforeEach(() => {
    calls.length = 0;
    forgetChapterVersions();
  });

  it('keeps the answers for the verses that have one, in the order asked', async () => {
    const learning = learnChapterVersions(43, 3, [16, 17]);
    expect(calls[0].method).toBe('getManyVerseVersions');
    calls[0].resolve([answer('João 3:16'), { ok: false, code: 'not-found' }]);
    await learning;
    expect(knownVersions(at(16))).toEqual(answer('João 3:16'));
    expect(knownVersions(at(17))).toBeUndefined();
  });

  it('drops an answer asked for before the passage was read again', async () => {
    const learning = learnChapterVersions(43, 3, [16]);
    forgetChapterVersions();
    calls[0].resolve([answer('antes da troca de pacotes')]);
    await learning;
    expect(knownVersions(at(16))).toBeUndefined();
  });

  it('forgets a chapter learnt before', async () => {
    const learning = learnChapterVersions(43, 3, [16]);
    calls[0].resolve([answer('João 3:16')]);
    await learning;
    forgetChapterVersions();
    expect(knownVersions(at(16))).toBeUndefined();
  });
});
