// Pieces both desk layouts show: the reading-mode toggle, the verses in their page-turn frame,
// the pickers, "Anterior"/"Próximo", the note-marker chip, the numbering notice, the library and
// the nearby-chapters strip.
import { useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

import { InkSurface } from '../annotation/InkSurface';
import { prefersReducedMotion } from '../common/viewport';
import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import { useSpokenVerse } from './DeskListen';
import { BookList, VersionList } from './Library';
import { PageTurnFrame, type Turn } from './PageTurn';
import { shouldTurn } from './pageTurn';
import { ChapterPicker, ComparePicker, VersionPicker } from './Pickers';
import { focusVerse, toggleVerse } from './selection';
import type { Desk } from './useDesk';
import { Verses } from './Verses';

export function ModeToggle() {
  const prefs = useReadingPrefs();
  const store = readingPrefs();
  return (
    <div className="mode-toggle" role="group" aria-label="Modo de leitura" data-reading-mode-toggle="">
      <button type="button" aria-pressed={prefs.mode === 'read'} title="Só o texto, em parágrafos" onClick={() => store.setMode('read')}>
        Leitura
      </button>
      <button
        type="button"
        aria-pressed={prefs.mode === 'study'}
        title="Um versículo por linha, com números e notas"
        onClick={() => store.setMode('study')}
      >
        Estudo
      </button>
    </div>
  );
}

// The verses; when the chapter changes the old page leaves as a leaf.
export function TurningVerses({ desk, below }: { desk: Desk; below?: (verse: number) => ReactNode }) {
  const { passage, identity, setSelection, onTool } = desk;
  const spoken = useSpokenVerse(passage);
  const onNoteMarker = useCallback(
    (verse: number) => {
      setSelection((s) => (s.verses.includes(verse) ? focusVerse(s, verse) : toggleVerse(s, verse, false)));
      onTool('notes');
    },
    [setSelection, onTool],
  );
  // Narrow screens compare verse by verse: each verse is followed by its parallels.
  const underEach = !desk.wide && desk.comparing && !desk.annotation.active ? desk.parallels : undefined;
  const page = (
    <Verses
      passage={passage}
      layout={desk.layout}
      poetry={desk.poetry}
      parallels={desk.columns}
      underEach={underEach}
      selected={desk.selection.verses}
      segments={desk.segments}
      showNoteMarkers={desk.showNoteMarkers}
      onToggle={desk.toggle}
      onNoteMarker={onNoteMarker}
      onRemoveParallel={desk.removeParallel}
      spoken={spoken}
      below={below}
    />
  );
  const [turn, setTurn] = useState<Turn | null>(null);
  const shown = useRef<{ identity: number; page: ReactNode } | null>(null);
  const pageTurn = desk.prefs.pageTurn;
  useLayoutEffect(() => {
    const before = shown.current;
    if (before && before.identity !== identity && shouldTurn(pageTurn, prefersReducedMotion(), before.identity, identity))
      setTurn({ id: identity, forward: identity > before.identity, leaf: before.page });
  }, [identity, pageTurn]);
  // The page as drawn last, for the next turn.
  useLayoutEffect(() => {
    shown.current = { identity, page };
  });
  const endTurn = useCallback(() => setTurn(null), []);
  return (
    <InkSurface desk={desk}>
      <PageTurnFrame turn={turn} onDone={endTurn}>
        {page}
      </PageTurnFrame>
    </InkSurface>
  );
}

export function DeskChapterPicker({ desk }: { desk: Desk }) {
  const { passage } = desk;
  return (
    <ChapterPicker
      chapter={passage.chapter}
      count={passage.chapterCount}
      onChoose={(chapter) => desk.goToVerses({ book: passage.book, chapter })}
    />
  );
}

export function DeskVersionPicker({ desk }: { desk: Desk }) {
  return <VersionPicker groups={desk.versionGroups} value={desk.main.id} onChoose={desk.setVersion} />;
}

export function DeskComparePicker({ desk }: { desk: Desk }) {
  const shown = desk.passage.columns.filter((c) => c.role !== 'original').map((c) => c.id);
  return <ComparePicker groups={desk.versionGroups} shown={shown} onChoose={desk.addParallel} />;
}

export function PrevNext({ desk }: { desk: Desk }) {
  const { previous, next } = desk.passage;
  return (
    <>
      <button type="button" className="button" disabled={!previous} onClick={() => previous && desk.goTo(previous.ref)}>
        Anterior
      </button>
      <button type="button" className="button" disabled={!next} onClick={() => next && desk.goTo(next.ref)}>
        Próximo
      </button>
    </>
  );
}

export function NoteChip({ desk }: { desk: Desk }) {
  if (desk.prefs.mode !== 'study') return null;
  return (
    <button
      type="button"
      className="chip"
      aria-pressed={desk.noteChipPressed}
      title="Mostra um ícone ao lado dos versículos que têm nota (modo Estudo)"
      onClick={desk.toggleNoteMarkers}
    >
      Mostrar versículos com nota
    </button>
  );
}

export function NumberingNotice({ desk }: { desk: Desk }) {
  const { passage } = desk;
  const misaligned = passage.columns.filter((c) => passage.misaligned.includes(c.id));
  if (misaligned.length === 0) return null;
  return (
    <p className="numbering-notice" role="note">
      A numeração de {misaligned.map((c) => c.label).join(', ')} difere da padrão neste capítulo: os versículos lado a lado podem não
      corresponder.
    </p>
  );
}

export function LibraryLists({ desk }: { desk: Desk }) {
  const { passage, goToVerses } = desk;
  const openBook = useCallback((book: { id: number }) => goToVerses({ book: book.id, chapter: 1 }), [goToVerses]);
  return (
    <>
      <BookList books={passage.books} current={passage.book} onOpen={openBook} />
      <VersionList
        groups={desk.versionGroups}
        columns={passage.columns}
        count={passage.available.length}
        total={passage.library.translations}
        bookName={passage.bookName}
        onChoose={desk.setVersion}
        onPacksChanged={desk.onRefresh}
      />
    </>
  );
}

export function NearbyStrip({ desk }: { desk: Desk }) {
  const { passage } = desk;
  if (passage.nearby.length === 0) return null;
  return (
    <nav className="nearby" aria-label="Capítulos de perto">
      <div className="nearby-tabs">
        {passage.nearby.map((c) => (
          <button
            key={c.chapter}
            type="button"
            className="nearby-tab"
            aria-current={c.chapter === passage.chapter ? 'true' : undefined}
            aria-label={c.ref}
            onClick={() => desk.goTo(c.ref)}
          >
            {c.chapter}
          </button>
        ))}
      </div>
      <span className="nearby-caption">
        Capítulo {passage.chapter} de {passage.chapterCount}
      </span>
    </nav>
  );
}
