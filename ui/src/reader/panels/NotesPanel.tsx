// The desk's notes panel: the sync line, the passage's notes and sermon records with the
// composer, editing and deleting with undo, the book's annotations, the note map and topics.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';

import { call } from '../../bridge/methods';
import { EmptyState } from '../../common/states';
import { CitedIn } from '../../notes/Backlinks';
import { BookDialog } from '../../notes/BookDialog';
import { Composer } from '../../notes/Composer';
import { NoteCard, type NoteActions } from '../../notes/NoteCard';
import { NoteMapDialog } from '../../notes/NoteMap';
import { SyncStatusLine } from '../../notes/SyncStatusLine';
import { TopicDialog } from '../../notes/TopicDialog';
import type { Note } from '../../bridge/types/notes';
import { useDrawnCards } from '../../notes/useDrawnCards';
import { chapterIdentity, passageRange } from '../chapters';
import type { Desk } from '../useDesk';

const UNDO_MS = 8000;

export function NotesPanel({ desk }: { desk: Desk }) {
  const { passage, composer, onComposer, onRefresh } = desk;
  const notes = passage.notes as Note[];
  const { citedBy } = passage;
  const [topic, setTopic] = useState<string | null>(null);
  const [mapOpen, setMapOpen] = useState(false);
  const [bookOpen, setBookOpen] = useState(false);
  const [deleted, setDeleted] = useState<Note | null>(null);
  const [error, setError] = useState<string | null>(null);
  const undoTimer = useRef<number | undefined>(undefined);
  const cardList = useRef<HTMLOListElement>(null);
  const drawn = useDrawnCards(chapterIdentity(passage.book, passage.chapter), notes.length, cardList);
  useEffect(() => () => window.clearTimeout(undoTimer.current), []);

  const refresh = () => onRefresh().catch(() => undefined);
  const openPassage = (ref: string) => {
    setTopic(null);
    setMapOpen(false);
    desk.goTo(ref);
  };
  const openTopic = (t: string) => {
    setMapOpen(false);
    setTopic(t);
  };

  const remove = async (note: Note) => {
    setError(null);
    try {
      await call('deleteNote', note.id);
    } catch {
      setError('Não foi possível excluir a nota.');
      return;
    }
    setDeleted(note);
    window.clearTimeout(undoTimer.current);
    undoTimer.current = window.setTimeout(() => setDeleted(null), UNDO_MS);
    await refresh();
  };

  const undo = async () => {
    if (!deleted) return;
    const { book, chapter, verseStart, verseEnd, body, kind, eventDate, source } = deleted;
    setError(null);
    try {
      await call('createNote', {
        book,
        chapter,
        verseStart,
        verseEnd,
        body,
        kind,
        ...(eventDate ? { eventDate } : {}),
        ...(source ? { source } : {}),
      });
    } catch {
      setError('Não foi possível desfazer.');
      return;
    }
    window.clearTimeout(undoTimer.current);
    setDeleted(null);
    await refresh();
  };

  // The cards are drawn again only when their note or these actions change: the handlers are
  // reached through the latest render's closures, so a new location (whose refresh differs)
  // leaves a chapter's cards as they are.
  const handlers = useRef({ openPassage, openTopic, refresh, remove });
  useLayoutEffect(() => {
    handlers.current = { openPassage, openTopic, refresh, remove };
  });
  const version = desk.main.id;
  const { bookName } = passage;
  const actions = useMemo<NoteActions>(
    () => ({
      version,
      bookName,
      onOpenPassage: (ref) => handlers.current.openPassage(ref),
      onOpenTopic: (t) => handlers.current.openTopic(t),
      onChanged: () => handlers.current.refresh(),
      onDelete: (note) => void handlers.current.remove(note),
    }),
    [version, bookName],
  );
  const newNote = () => onComposer(passageRange(passage));

  // A note asked for by the address (the notes page opens one) opens for editing once; then the
  // address forgets it.
  const { location, onNavigate } = desk;
  const asked = location.nota;
  const [opening, setOpening] = useState(asked ?? null);
  if (asked !== undefined && asked !== opening) setOpening(asked);
  // The cards above it are drawn at once, so that it stays where it was brought into view.
  const openingAt = notes.findIndex((n) => n.id === opening);
  useEffect(() => {
    if (asked !== undefined) onNavigate({ ...location, nota: undefined }, true);
  }, [asked, location, onNavigate]);

  return (
    <section className="slot notes-slot" aria-label="Notas" data-tool={desk.tool ?? undefined}>
      <SyncStatusLine onSignIn={() => desk.onNavigate({})} />
      <header className="notes-head">
        <h2 className="slot-title">
          Notas vinculadas <span className="count">{notes.length + citedBy.length}</span>
        </h2>
        <button
          type="button"
          className="chip"
          title={`Minhas anotações em ${passage.bookName}`}
          // The spoken name starts with the visible text, so voice control finds "Do livro".
          aria-label={`Do livro · Minhas anotações em ${passage.bookName}`}
          onClick={() => setBookOpen(true)}
        >
          Do livro
        </button>
        <button
          type="button"
          className="chip"
          title="Mapa das notas: notas, passagens e temas ligados"
          aria-label="Mapa das notas: notas, passagens e temas ligados"
          onClick={() => setMapOpen(true)}
        >
          Mapa
        </button>
      </header>
      {composer && (
        <Composer
          key={`${passage.book}:${passage.chapter}:${composer.first}:${composer.last}:${composer.kind}`}
          request={composer}
          book={passage.book}
          bookName={passage.bookName}
          chapter={passage.chapter}
          verseCount={passage.verseCount}
          sheet={!desk.wide}
          onClose={desk.closeComposer}
          onSaved={() => {
            onComposer(null);
            void refresh();
          }}
        />
      )}
      {deleted && (
        <p className="undo-banner" role="status">
          Nota excluída.{' '}
          <button type="button" className="link-button" onClick={() => void undo()}>
            Desfazer
          </button>
        </p>
      )}
      {error && (
        <p className="notes-error" role="alert">
          {error}
        </p>
      )}
      {notes.length === 0 && citedBy.length === 0 && !composer && (
        <EmptyState
          title="Nenhuma nota nesta passagem."
          text="Toque em um versículo para ver outras versões, grifar, anotar ou registrar um sermão."
          action={
            <button type="button" className="button" onClick={newNote}>
              Nova nota
            </button>
          }
        />
      )}
      <ol className="note-cards" ref={cardList} aria-label="Notas desta passagem">
        {notes.map((n, i) => (
          <li key={n.id}>
            <NoteCard note={n} actions={actions} later={i >= drawn && i > openingAt} opening={n.id === opening} />
          </li>
        ))}
      </ol>
      <CitedIn notes={citedBy} onOpen={openPassage} />
      {!desk.wide && !composer && notes.length + citedBy.length > 0 && (
        <button type="button" className="button primary notes-new" onClick={newNote}>
          Nova nota
        </button>
      )}
      {bookOpen && (
        <BookDialog book={passage.book} bookName={passage.bookName} onOpen={desk.openAtVerse} onClose={() => setBookOpen(false)} />
      )}
      {mapOpen && <NoteMapDialog onOpenPassage={openPassage} onOpenTopic={openTopic} onClose={() => setMapOpen(false)} />}
      {topic !== null && <TopicDialog topic={topic} onOpenPassage={openPassage} onOpenTopic={setTopic} onClose={() => setTopic(null)} />}
    </section>
  );
}
