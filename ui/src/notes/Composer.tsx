// The composer of a new note or sermon record on a verse range of the open chapter.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { NoteEditor } from '../editor/index';
import type { ComposerRequest } from '../reader/chapters';
import { NotesDialog } from './Dialog';
import { draftKey, hasWriting } from './drafts';
import { errorText } from './errors';
import { isSermon, KIND_LABEL } from './noteText';
import type { NoteKind } from '../bridge/types/notes';
import { useDraft } from './useDraft';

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
  // Narrow layouts show the composer as a sheet over the page.
  sheet?: boolean;
  onClose: () => void;
  onSaved: () => void;
}) {
  const { request, verseCount } = props;
  const key = draftKey(props.book, props.chapter, request.first, request.last);
  const { draft, change, restored, discard, forget, flush } = useDraft(key, request);
  const { kind, first, last, date, source, body } = draft;
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [asking, setAsking] = useState(false);
  // Closed or saved, the composer gives the focus back to what opened it (the header's "Nova nota",
  // a panel's button), which would otherwise be lost with the form.
  const [opener] = useState(() => document.activeElement);
  useEffect(
    () => () => {
      const lost = document.activeElement === null || document.activeElement === document.body;
      if (lost && opener instanceof HTMLElement && opener.isConnected) opener.focus();
    },
    [opener],
  );
  const form = useRef<HTMLFormElement>(null);
  const sermon = isSermon(kind);
  const texts = kind === 'note' ? null : SERMON_TEXT[kind];
  const canSave = !saving && (sermon ? date.trim() !== '' : body.trim() !== '');
  const firstVerse = typedVerse(first, 1, verseCount);
  const lastVerse = firstVerse === null ? null : (typedVerse(last, firstVerse, verseCount) ?? firstVerse);

  // The composer is where the user is about to write: brought into view with the text focused.
  useEffect(() => {
    if (props.sheet) return;
    form.current?.scrollIntoView({ block: 'start' });
    form.current?.querySelector('.note-editor-text')?.scrollIntoView({ block: 'nearest' });
  }, [props.sheet]);

  const setFirstVerse = (text: string) => {
    const f = typedVerse(text, 1, verseCount);
    const l = typedVerse(last, 1, verseCount);
    change(f !== null && (l === null || l < f) ? { first: text, last: String(f) } : { first: text });
  };

  // Closing keeps the draft; with something written, the user says first what becomes of it.
  const close = () => {
    if (hasWriting(draft)) return setAsking(true);
    forget();
    props.onClose();
  };
  const closeKeeping = () => {
    flush();
    props.onClose();
  };
  const closeDiscarding = () => {
    forget();
    props.onClose();
  };

  const save = async () => {
    const start = firstVerse ?? request.first;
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
      forget();
      props.onSaved();
    } catch (e) {
      setError(errorText(e, 'Não foi possível salvar.'));
      setSaving(false);
    }
  };

  const composer = (
    <form
      ref={form}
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
        <button type="button" className="icon-button" aria-label="Fechar nota" onClick={close}>
          ×
        </button>
      </header>
      <div className="chip-row" role="group" aria-label="Tipo de registro">
        {KINDS.map((k) => (
          <button key={k} type="button" className="chip" aria-pressed={kind === k} onClick={() => change({ kind: k })}>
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
          onChange={(e) => change({ last: e.target.value })}
          onBlur={() => {
            const start = firstVerse ?? request.first;
            if (typedVerse(last, start, verseCount) === null) change({ last: String(start) });
          }}
        />
        <p className="composer-anchor" aria-live="polite">
          {firstVerse === null
            ? `Escolha um versículo de 1 a ${verseCount}.`
            : `A nota fica ligada ${lastVerse === firstVerse ? `ao versículo ${firstVerse}` : `aos versículos ${firstVerse} a ${lastVerse}`} de ${props.bookName} ${props.chapter}.`}
        </p>
      </fieldset>
      {restored && (
        <p className="composer-restored" role="status">
          Rascunho guardado neste aparelho.{' '}
          <button type="button" className="link-button" onClick={discard}>
            Descartar
          </button>
        </p>
      )}
      {texts && (
        <div className="composer-sermon">
          <label>
            {texts.date}
            <input type="date" value={date} onChange={(e) => change({ date: e.target.value })} />
          </label>
          <label>
            {texts.source}
            <input
              type="text"
              maxLength={200}
              placeholder={texts.placeholder}
              value={source}
              onChange={(e) => change({ source: e.target.value })}
            />
          </label>
        </div>
      )}
      <NoteEditor
        // the editor takes its label and placeholder when it is created
        key={sermon ? 'sermon' : 'note'}
        value={body}
        onChange={(text) => change({ body: text })}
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
  const question = asking && (
    <NotesDialog
      title="Fechar a nota?"
      description="O texto fica guardado como rascunho neste aparelho e volta quando você abrir uma nota nesta passagem de novo."
      onClose={() => setAsking(false)}
    >
      <div className="composer-question">
        <button type="button" className="button primary" onClick={closeKeeping}>
          Guardar rascunho
        </button>
        <button type="button" className="button" onClick={closeDiscarding}>
          Descartar
        </button>
        <button type="button" className="button" onClick={() => setAsking(false)}>
          Continuar escrevendo
        </button>
      </div>
    </NotesDialog>
  );
  if (!props.sheet)
    return (
      <>
        {composer}
        {question}
      </>
    );
  // In place (not in a portal), so the sheet stays part of the notes panel it belongs to; not
  // modal, so the desk behind it stays reachable: a touch outside closes it (asking first when
  // something is written).
  return (
    <RadixDialog.Root open modal={false} onOpenChange={(open) => !open && close()}>
      <div className="modal-backdrop composer-backdrop" />
      <RadixDialog.Content className="bottom-sheet composer-sheet" onOpenAutoFocus={(e) => e.preventDefault()} aria-describedby={undefined}>
        <RadixDialog.Title className="sr-only">Nova nota</RadixDialog.Title>
        {composer}
        {question}
      </RadixDialog.Content>
    </RadixDialog.Root>
  );
}
