// How a note reads in lists and cards: its labels and dates. Its one-line preview, and the plain
// text of an earlier version, come from the core (ListedNote.preview, NoteRevision.text).
import type { Note, NoteKind } from '../bridge/types/notes';

export const KIND_LABEL: Record<NoteKind, string> = {
  note: 'Nota',
  sermon_heard: 'Sermão ouvido',
  sermon_preached: 'Sermão pregado',
};

export const isSermon = (kind: NoteKind) => kind !== 'note';

// Cuts a text to `keep` UTF-16 units plus "…" when it is longer than `max`, never inside a
// surrogate pair (the notes map's labels).
export function cut(text: string, max: number, keep = max - 1): string {
  if (text.length <= max) return text;
  let end = keep;
  const code = text.charCodeAt(end - 1);
  if (code >= 0xd800 && code <= 0xdbff) end -= 1;
  return `${text.slice(0, end)}…`;
}

export const verseLabel = (start: number, end: number) => (end > start ? `vv.${start}–${end}` : `v.${start}`);

// "2026-03-09" → "09/03/2026".
export function eventDateLabel(date: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  return m ? `${m[3]}/${m[2]}/${m[1]}` : date;
}

const LIST_DATE = new Intl.DateTimeFormat('pt-BR', { day: 'numeric', month: 'short', year: 'numeric' });
const listDate = (ms: number) => LIST_DATE.format(new Date(ms));

// What a row of the notes page says after the reference: for a sermon, its kind, the day it was
// heard or preached and who preached or where ("Sermão ouvido em 3 de jan. de 2027 · Pr. João");
// for a note, the day of its last change.
export function rowDetails(note: Pick<Note, 'kind' | 'eventDate' | 'source' | 'updatedAt'>): string {
  if (!isSermon(note.kind)) return listDate(note.updatedAt);
  const m = note.eventDate ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(note.eventDate) : null;
  const day = m ? LIST_DATE.format(new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]))) : note.eventDate;
  const parts = [day ? `${KIND_LABEL[note.kind]} em ${day}` : KIND_LABEL[note.kind]];
  if (note.source?.trim()) parts.push(note.source.trim());
  return parts.join(' · ');
}

// Today's date in the device's calendar, as YYYY-MM-DD.
export function localToday(now = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
export function relativeTime(then: number, now: number): string {
  const elapsed = Math.max(0, now - then);
  if (elapsed < MINUTE) return 'há pouco';
  if (elapsed < HOUR) return `há ${Math.floor(elapsed / MINUTE)} min`;
  if (elapsed < 48 * HOUR) return `há ${Math.floor(elapsed / HOUR)} h`;
  return `há ${Math.round(elapsed / (24 * HOUR))} dias`;
}

export const inkLine = (n: number) => `${n} ${n === 1 ? 'traço à mão' : 'traços à mão'} neste capítulo`;
