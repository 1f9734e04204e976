// "Compartilhar" from the verse tools asks for a verse card of a passage. The desk listens and
// shows the card in a dialog; while nothing listens, the request opens nothing.
const VERSE_CARD_EVENT = 'kalamo:verse-card';

// The passage to draw, in the reader's numbering; `versionId` is the version it is read in.
export interface VerseCardRequest {
  versionId: string;
  book: number;
  chapter: number;
  verseStart: number;
  verseEnd: number;
}

export function requestVerseCard(request: VerseCardRequest): void {
  window.dispatchEvent(new CustomEvent<VerseCardRequest>(VERSE_CARD_EVENT, { detail: request }));
}

// Calls `handle` for each request until the returned function is called.
export function onVerseCardRequest(handle: (request: VerseCardRequest) => void): () => void {
  const listener = (event: Event) => handle((event as CustomEvent<VerseCardRequest>).detail);
  window.addEventListener(VERSE_CARD_EVENT, listener);
  return () => window.removeEventListener(VERSE_CARD_EVENT, listener);
}
