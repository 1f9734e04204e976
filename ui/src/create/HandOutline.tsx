// "Seu esboço": an outline written by hand (headings on lines of their own, points starting with
// "-"), kept with the passage as a preached-sermon record, so that the slides have an outline to
// use without the AI service. The passage's latest such record is the one edited.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { localToday } from '../common/localDate';
import type { Note } from '../bridge/types/notes';
import type { PassageView } from '../bridge/types/reader';

// The passage's latest preached-sermon record, the one this editor keeps.
export function keptOutline(passage: PassageView): Note | null {
  const sermons = (passage.notes as Note[]).filter((n) => n.kind === 'sermon_preached');
  return sermons.reduce<Note | null>((latest, n) => (!latest || n.updatedAt > latest.updatedAt ? n : latest), null);
}

export function HandOutline({ passage, text, onText }: { passage: PassageView; text: string | null; onText: (text: string) => void }) {
  const [kept, setKept] = useState(() => keptOutline(passage));
  const value = text ?? kept?.body ?? '';
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);
  const verses = passage.rows.map((r) => r.verse);
  const changed = value.trim() !== '' && value !== kept?.body;

  const save = async () => {
    setBusy(true);
    setMessage(null);
    try {
      const note = kept
        ? await call('updateNote', kept.id, { body: value })
        : await call('createNote', {
            book: passage.book,
            chapter: passage.chapter,
            verseStart: Math.min(...verses),
            verseEnd: Math.max(...verses),
            body: value,
            kind: 'sermon_preached',
            eventDate: localToday(),
          });
      setKept(note);
      setMessage({ text: 'Esboço guardado com a passagem, como registro de sermão.', error: false });
    } catch (e) {
      setMessage({ text: e instanceof Error && e.message ? e.message : 'Não foi possível guardar o esboço.', error: true });
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="hand-outline">
      <label className="create-caption" htmlFor="hand-outline-text">
        Seu esboço
      </label>
      <p className="create-hint">Um título por linha (# Introdução) e os pontos começando com “-”. Os slides podem usá-lo.</p>
      <textarea
        id="hand-outline-text"
        rows={8}
        value={value}
        disabled={busy}
        placeholder={'# Introdução\n- O contexto da carta\n# Primeiro ponto\n- …'}
        onChange={(e) => onText(e.target.value)}
      />
      <button type="button" className="button create-action" disabled={busy || !changed} onClick={() => void save()}>
        {busy ? 'Guardando…' : 'Guardar com a passagem'}
      </button>
      {message && (
        <p className={message.error ? 'create-error' : 'create-hint'} role={message.error ? 'alert' : 'status'}>
          {message.text}
        </p>
      )}
    </div>
  );
}
