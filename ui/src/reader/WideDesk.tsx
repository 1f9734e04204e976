// The wide desk (1024 px and wider): library sidebar, the reader panel, the notes and creation
// aside, and the verse actions floating over the text.
import { plural } from '../common/localDate';
import { PROGRESS_FROM, useViewport } from '../common/viewport';
import { ReadingSettingsButton } from '../shell/ReadingSettings';
import {
  DeskChapterPicker,
  DeskComparePicker,
  DeskVersionPicker,
  LibraryLists,
  ModeToggle,
  NearbyStrip,
  NoteChip,
  NumberingNotice,
  PrevNext,
  TurningVerses,
} from './DeskParts';
import { DeskListen } from './DeskListen';
import { RecentNotes } from './Library';
import { AnnotationToolbar } from './panels/AnnotationToolbar';
import { CreationArea } from './panels/CreationArea';
import { NotesPanel } from './panels/NotesPanel';
import { VerseToolsPanel } from './panels/VerseToolsPanel';
import { OriginalBox } from '../versetools/OriginalBox';
import { CommentaryColumn, CommentaryToggle } from '../commentary/CommentaryColumn';
import { useCommentaryColumn } from '../commentary/columnState';
import type { NoteCard } from '../bridge/types/reader';
import { TESTAMENT_LABEL } from './books';
import type { Desk } from './useDesk';

const showsProgress = (width: number) => width >= PROGRESS_FROM;

export function WideDesk({ desk, actions }: { desk: Desk; actions: React.ReactNode }) {
  const { passage } = desk;
  const progress = useViewport(showsProgress);
  const annotating = desk.annotation.active;
  const openNote = (n: NoteCard) => desk.goToVerses({ book: n.book, chapter: n.chapter, verses: [n.verse] });
  const commentary = useCommentaryColumn();
  return (
    <div className="desk desk-wide">
      <aside className="desk-library" aria-label="Biblioteca e versões">
        <LibraryLists desk={desk} />
        <RecentNotes notes={passage.recent} onOpen={openNote} />
        <p className="lib-local">
          <strong>Biblioteca local</strong>
          <span>
            {plural(passage.library.translations, 'versão', 'versões')} · {plural(passage.library.languages, 'idioma', 'idiomas')}
          </span>
        </p>
      </aside>
      <section className="desk-reader" aria-label="Leitura">
        <header className="reader-head">
          <div className="reader-titles">
            <p className="reader-kicker">
              {passage.bookName} · {TESTAMENT_LABEL[passage.testament]}
            </p>
            <h1>{passage.title}</h1>
          </div>
          <div className="reader-controls">
            <DeskChapterPicker desk={desk} />
            <DeskVersionPicker desk={desk} />
            <ModeToggle />
            <CommentaryToggle state={commentary} />
            <AnnotationToolbar desk={desk} />
            <ReadingSettingsButton />
          </div>
        </header>
        <div className={`reader-body reading-text${desk.columns.length ? ' with-columns' : ''}`}>
          {desk.parallels.length === 0 && desk.canAddParallel && !annotating && <DeskComparePicker desk={desk} />}
          <NumberingNotice desk={desk} />
          {!annotating && desk.prefs.mode === 'study' && <OriginalBox passage={passage} main={desk.main.id} onOpen={desk.goToVerses} />}
          {!annotating && <DeskListen desk={desk} />}
          {commentary.shown && !annotating ? (
            <div className="with-commentary">
              <TurningVerses desk={desk} />
              <CommentaryColumn book={passage.book} chapter={passage.chapter} state={commentary} onOpen={desk.goTo} />
            </div>
          ) : (
            <TurningVerses desk={desk} />
          )}
          {desk.parallels.length > 0 && desk.canAddParallel && !annotating && <DeskComparePicker desk={desk} />}
          {annotating && <NearbyStrip desk={desk} />}
        </div>
        <footer className="reader-foot">
          <PrevNext desk={desk} />
          {progress && (
            <div className="progress">
              <div
                role="progressbar"
                aria-label={`Capítulo ${passage.chapter} de ${passage.chapterCount}`}
                aria-valuemin={1}
                aria-valuemax={passage.chapterCount}
                aria-valuenow={passage.chapter}
                className="progress-track"
              >
                <span style={{ width: `${(passage.chapter / passage.chapterCount) * 100}%` }} />
              </div>
              <span className="progress-text">
                {passage.chapter} de {passage.chapterCount}
              </span>
            </div>
          )}
          <NoteChip desk={desk} />
        </footer>
      </section>
      <aside className="desk-aside" aria-label="Notas e criação">
        <VerseToolsPanel desk={desk} />
        <NotesPanel desk={desk} />
        <CreationArea desk={desk} />
      </aside>
      {actions}
    </div>
  );
}
