// The reader's chapter identity for the page turn and the note composer's requests.

// The chapter's identity for the page turn.
export const chapterIdentity = (book: number, chapter: number) => book * 1000 + chapter;

export type ComposerKind = 'note' | 'sermon_heard' | 'sermon_preached';
export interface ComposerRequest {
  first: number;
  last: number;
  kind: ComposerKind;
}

// The composer request of an `n` in the address.
export function composerForN(n: number, verseCount: number): ComposerRequest {
  const v = Math.min(n, verseCount);
  return { first: v, last: v, kind: 'note' };
}

// The passage range the "Nova nota" actions open the composer on.
export function passageRange(p: { verseStart: number | null; verseEnd: number | null }): ComposerRequest {
  const first = p.verseStart ?? 1;
  return { first, last: p.verseEnd ?? first, kind: 'note' };
}
