// The composer of a new note or sermon record on a verse range of the open chapter.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { NoteEditor } from '../editor/index';
import type { ComposerRequest } from '../reader/chapters';
import { errorText } from './errors';
import { isSermon, KIND_LABEL, localToday } from './noteText';
import type { NoteKind } from '../bridge/types/notes';

const KINDS: NoteKind[] = ['note', 'sermon_heard', 'sermon_preached'];

const SERMON_TEXT = {
  sermon_heard: { date: 'Data em que ouvi', source: 'Quem pregou / onde', placeholder: 'Ex.: Pr. João, Igreja Central' },
  sermon_preached: { date: 'Data em que preguei', source: 'Igreja / local', placeholder: 'Ex.: Célula' },
};

// A verse typed into a field: whole numbers within 1..max, anything else is null.
function typedVerse(text: string, min: number, max: number): number | null {
  if (!/^\d+$/.test(text.trim())) return null;
  const n = Number(text);
  return n >= min && n <= max ? n : null;
}

export function Composer(props: {
  request: ComposerRequest;
  book: number;
  bookName: string;
  chapter: number;
  verseCount: number;
  onClose: () => void;
  onSaved: () => void;
}) {
  const { request, verseCount } = props;
  const [kind, setKind] = useState<NoteKind>(request.kind);
  const [first, setFirst] = useState(String(request.first));
  const [last, setLast] = useState(String(request.last));
  const [date, setDate] = useState(localToday);
  const [source, setSource] = useState('');
  const [body, setBody] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const sermon = isSermon(kind);
  const texts = kind === 'note' ? null : SERMON_TEXT[kind];
  const canSave = !saving && (sermon ? date.trim() !== '' : body.trim() !== '');

  const setFirstVerse = (text: string) => {
    setFirst(text);
    const f = typedVerse(text, 1, verseCount);
    const l = typedVerse(last, 1, verseCount);
    if (f !== null && (l === null || l < f)) setLast(String(f));
  };

  const save = async () => {
    const start = typedVerse(first, 1, verseCount) ?? request.first;
    const end = typedVerse(last, start, verseCount) ?? start;
    setSaving(true);
    setError(null);
    try {
      await call('createNote', {
        book: props.book,
        chapter: props.chapter,
        verseStart: start,
        verseEnd: Math.max(start, end),
        body,
        kind,
        ...(sermon ? { eventDate: date, source } : {}),
      });
      props.onSaved();
    } catch (e) {
      setError(errorText(e, 'Não foi possível salvar.'));
      setSaving(false);
    }
  };

  return (
    <form
      className="composer"
      aria-label="Nova nota"
      onSubmit={(e) => {
        e.preventDefault();
        if (canSave) void save();
      }}
    >
      <header className="composer-head">
        <h3>
          {sermon ? KIND_LABEL[kind] : 'Nova nota'} · {props.bookName} {props.chapter}
        </h3>
        <button type="button" className="icon-button" aria-label="Fechar nota" onClick={props.onClose}>
          ×
        </button>
      </header>
      <div className="chip-row" role="group" aria-label="Tipo de registro">
        {KINDS.map((k) => (
          <button key={k} type="button" className="chip" aria-pressed={kind === k} onClick={() => setKind(k)}>
            {KIND_LABEL[k]}
          </button>
        ))}
      </div>
      <fieldset className="composer-verses">
        <legend>Versículos</legend>
        <input
          type="number"
          inputMode="numeric"
          aria-label="Versículo inicial"
          min={1}
          max={verseCount}
          value={first}
          onChange={(e) => setFirstVerse(e.target.value)}
        />
        <span>a</span>
        <input
          type="number"
          inputMode="numeric"
          aria-label="Versículo final"
          min={typedVerse(first, 1, verseCount) ?? 1}
          max={verseCount}
          value={last}
          onChange={(e) => setLast(e.target.value)}
          onBlur={() => {
            const start = typedVerse(first, 1, verseCount) ?? request.first;
            if (typedVerse(last, start, verseCount) === null) setLast(String(start));
          }}
        />
      </fieldset>
      {texts && (
        <div className="composer-sermon">
          <label>
            {texts.date}
            <input type="date" value={date} onChange={(e) => setDate(e.target.value)} />
          </label>
          <label>
            {texts.source}
            <input type="text" maxLength={200} placeholder={texts.placeholder} value={source} onChange={(e) => setSource(e.target.value)} />
          </label>
        </div>
      )}
      <NoteEditor
        // the editor takes its label and placeholder when it is created
        key={sermon ? 'sermon' : 'note'}
        value={body}
        onChange={setBody}
        label={sermon ? 'Anotações do sermão' : 'Texto da nota'}
        placeholder={sermon ? 'Pontos do sermão, aplicações… (opcional)' : 'Registre uma conexão… (a primeira linha vira o título)'}
        book={props.bookName}
        chapter={props.chapter}
        autoFocus
      />
      {error && (
        <p className="notes-error" role="alert">
          {error}
        </p>
      )}
      <button type="submit" className="button primary" disabled={!canSave}>
        {saving ? 'Salvando…' : sermon ? 'Salvar sermão' : 'Salvar nota'}
      </button>
    </form>
  );
}
