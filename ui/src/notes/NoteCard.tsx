// One note of the passage: its header, the rendered body (clipped when long), editing, deleting
// and the versions that sync merges replaced ("Versões anteriores").
import { memo, useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { NoteBody, NoteEditor } from '../editor/index';
import { errorText } from './errors';
import { KindIcon, NotesIcon } from './KindIcon';
import { eventDateLabel, KIND_LABEL, verseLabel } from './noteText';
import { RevisionsDialog } from './RevisionsDialog';
import type { Note } from '../bridge/types/notes';

const CLIP_FROM = 600;

export interface NoteActions {
  version: string;
  bookName: string;
  onOpenPassage: (ref: string) => void;
  onOpenTopic: (topic: string) => void;
  onChanged: () => Promise<void>;
  onDelete: (note: Note) => void;
}

// `later`: the card stands empty, at its usual size, until its turn to be drawn comes.
// `opening`: the card was asked for by name; it opens in its editor and comes into view.
function NoteCardOf({
  note,
  actions,
  later = false,
  opening = false,
}: {
  note: Note;
  actions: NoteActions;
  later?: boolean;
  opening?: boolean;
}) {
  const [editing, setEditing] = useState<string | null>(opening ? note.body : null);
  const card = useRef<HTMLElement>(null);
  const [opened, setOpened] = useState(opening);
  if (opening && !opened) {
    setOpened(true);
    setEditing((e) => e ?? note.body);
  }
  useEffect(() => {
    if (opening) card.current?.scrollIntoView({ block: 'nearest' });
  }, [opening]);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [expanded, setExpanded] = useState(false);
  const [revisions, setRevisions] = useState(false);
  const clipped = note.body.length > CLIP_FROM;
  const blank = note.body.trim() === '';

  const saveBody = async (body: string) => {
    setSaving(true);
    setError(null);
    try {
      await call('updateNote', note.id, { body });
      setEditing(null);
      await actions.onChanged();
    } catch (e) {
      setError(errorText(e, 'Não foi possível salvar.'));
    } finally {
      setSaving(false);
    }
  };

  if (later) return <article className={`note-card kind-${note.kind} later`} data-note={note.id} aria-busy="true" />;
  return (
    <article ref={card} className={`note-card kind-${note.kind}`} data-note={note.id}>
      <header className="note-card-head">
        <KindIcon kind={note.kind} />
        <span>
          {KIND_LABEL[note.kind]} · {verseLabel(note.verseStart, note.verseEnd)}
          {note.eventDate && ` · ${eventDateLabel(note.eventDate)}`}
          {note.source && ` · ${note.source}`}
        </span>
        {editing === null && (
          <span className="note-card-actions">
            <button type="button" className="icon-button" aria-label="Editar nota" title="Editar" onClick={() => setEditing(note.body)}>
              <NotesIcon name="edit" />
            </button>
            <button
              type="button"
              className="icon-button"
              aria-label="Versões anteriores"
              title="Versões anteriores"
              onClick={() => setRevisions(true)}
            >
              <NotesIcon name="history" />
            </button>
            <button type="button" className="icon-button" aria-label="Excluir nota" title="Excluir" onClick={() => actions.onDelete(note)}>
              <NotesIcon name="delete" />
            </button>
          </span>
        )}
      </header>
      {editing !== null ? (
        <form
          className="note-card-edit"
          onSubmit={(e) => {
            e.preventDefault();
            void saveBody(editing);
          }}
        >
          <NoteEditor
            value={editing}
            onChange={setEditing}
            label="Editar a nota"
            book={actions.bookName}
            chapter={note.chapter}
            autoFocus
          />
          <div className="note-card-buttons">
            <button type="submit" className="button primary" disabled={saving || (note.kind === 'note' && editing.trim() === '')}>
              {saving ? 'Salvando…' : 'Salvar'}
            </button>
            <button
              type="button"
              className="button"
              onClick={() => {
                setEditing(null);
                setError(null);
              }}
            >
              Cancelar
            </button>
            <button type="button" className="button revisions-button" onClick={() => setRevisions(true)}>
              Versões anteriores
            </button>
          </div>
        </form>
      ) : blank ? (
        <p className="note-card-blank">{note.source || KIND_LABEL[note.kind]}</p>
      ) : (
        <>
          <div className={clipped && !expanded ? 'note-card-body clipped' : 'note-card-body'}>
            <NoteBody
              body={note.body}
              version={actions.version}
              onOpenPassage={actions.onOpenPassage}
              onOpenTopic={actions.onOpenTopic}
              onDetach={(body) => void saveBody(body)}
            />
          </div>
          {clipped && (
            <button type="button" className="link-button" aria-expanded={expanded} onClick={() => setExpanded((x) => !x)}>
              {expanded ? 'Mostrar menos' : 'Ver tudo'}
            </button>
          )}
        </>
      )}
      {error && (
        <p className="notes-error" role="alert">
          {error}
        </p>
      )}
      {revisions && (
        <RevisionsDialog
          noteId={note.id}
          // In the editor a restored version becomes the text being edited; on the card it is saved.
          onRestore={(body) => (editing !== null ? setEditing(body) : saveBody(body))}
          onClose={() => setRevisions(false)}
        />
      )}
    </article>
  );
}

// A passage read again brings new objects for the same notes: a card is drawn again only when a
// field of its note, the panel's actions or its turn to be drawn change.
const sameFields = (a: Note, b: Note) => {
  const keys = Object.keys(a) as (keyof Note)[];
  return keys.length === Object.keys(b).length && keys.every((k) => a[k] === b[k]);
};
export const NoteCard = memo(
  NoteCardOf,
  (a, b) => a.actions === b.actions && a.later === b.later && a.opening === b.opening && sameFields(a.note, b.note),
);
