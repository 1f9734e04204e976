// Drafts of the composer, one per passage (book, chapter and the verses it was opened on), kept
// in the device's storage so that closing the composer or reloading the page loses nothing.
import { deviceStorage } from '../bridge/deviceStorage';
import type { NoteKind } from '../bridge/types/notes';

export interface Draft {
  kind: NoteKind;
  first: string;
  last: string;
  date: string;
  source: string;
  body: string;
}

const KINDS: readonly string[] = ['note', 'sermon_heard', 'sermon_preached'];

export const draftKey = (book: number, chapter: number, first: number, last: number) =>
  `kalamo.note-draft.${book}.${chapter}.${first}-${last}`;

// Something worth keeping: a text, or a sermon's preacher or place.
export const hasWriting = (d: Pick<Draft, 'body' | 'source'>) => d.body.trim() !== '' || d.source.trim() !== '';

// The draft stored under `key`, or null when there is none or what is there is not one.
export function readDraft(key: string): Draft | null {
  const raw = deviceStorage.getItem(key);
  if (raw === null) return null;
  try {
    const d = JSON.parse(raw) as Partial<Record<keyof Draft, unknown>> | null;
    const fields = ['first', 'last', 'date', 'source', 'body'] as const;
    if (!d || typeof d !== 'object' || !KINDS.includes(d.kind as string) || fields.some((f) => typeof d[f] !== 'string')) return null;
    return d as Draft;
  } catch {
    return null;
  }
}

export function writeDraft(key: string, draft: Draft) {
  if (hasWriting(draft)) deviceStorage.setItem(key, JSON.stringify(draft));
  else clearDraft(key);
}

export function clearDraft(key: string) {
  if (deviceStorage.getItem(key) !== null) deviceStorage.removeItem(key);
}
