// The narrow desk (below 1024 px): one column with the section tabs "Ler", "Notas", "Criar" and
// "Bíblia", parallel versions under each verse (chosen at the top), the verse actions docked at the bottom.
import { useMemo, useState } from 'react';

import { NEARBY_FROM, useViewport } from '../common/viewport';
import { SearchBox } from '../search/SearchBox';
import { ReadingSettingsButton } from '../shell/ReadingSettings';
import { passageRange } from './chapters';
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
import { AnnotationToolbar } from './panels/AnnotationToolbar';
import { CreationArea } from './panels/CreationArea';
import { NotesPanel } from './panels/NotesPanel';
import { VerseToolsPanel } from './panels/VerseToolsPanel';
import { OriginalBox } from '../versetools/OriginalBox';
import { DeskListen } from './DeskListen';
import { CommentaryBelow } from '../commentary/CommentaryBelow';
import { CommentaryToggle } from '../commentary/CommentaryColumn';
import { useCommentaryColumn } from '../commentary/columnState';
import type { Desk, NarrowTab } from './useDesk';

const TABS: [NarrowTab, string][] = [
  ['ler', 'Ler'],
  ['notas', 'Notas'],
  ['criar', 'Criar'],
  ['biblia', 'Bíblia'],
];
const showsNearby = (width: number) => width >= NEARBY_FROM;

export function NarrowDesk({ desk, actions }: { desk: Desk; actions: React.ReactNode }) {
  const { passage, tab, setTab } = desk;
  const [searchOpen, setSearchOpen] = useState(false);
  const nearby = useViewport(showsNearby);
  const commentary = useCommentaryColumn();
  const study = desk.prefs.mode === 'study';
  const verses = useMemo(() => passage.rows.map((r) => r.verse), [passage.rows]);
  return (
    <div className="desk desk-narrow">
      <header className="narrow-head">
        <div className="narrow-head-row">
          <div className="reader-titles">
            <p className="reader-kicker">Leitura atual</p>
            <h1>{passage.title}</h1>
          </div>
          <button type="button" className="icon-button" aria-expanded={searchOpen} onClick={() => setSearchOpen((o) => !o)}>
            Buscar
          </button>
          <ReadingSettingsButton />
        </div>
        {searchOpen && (
          <SearchBox
            version={desk.main.id}
            autoFocus
            onOpen={(ref) => {
              setSearchOpen(false);
              desk.goTo(ref);
            }}
          />
        )}
        <div className="narrow-pickers">
          <DeskChapterPicker desk={desk} />
          <DeskVersionPicker desk={desk} />
        </div>
      </header>
      <div className="narrow-tabs" role="tablist" aria-label="Seções da mesa de estudo">
        {TABS.map(([id, label]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} onClick={() => setTab(id)}>
            {label}
          </button>
        ))}
      </div>
      {tab === 'ler' && (
        <div role="tabpanel" aria-label="Ler" className="narrow-panel">
          <div className="narrow-tools">
            <ModeToggle />
            {study && <CommentaryToggle state={commentary} below />}
            <AnnotationToolbar desk={desk} />
            <button type="button" className="chip" aria-pressed={desk.comparing} onClick={desk.toggleComparing}>
              {desk.comparing ? 'Ocultar versões' : 'Comparar versões'}
            </button>
          </div>
          {desk.comparing && !desk.annotation.active && (
            <section className="narrow-compare" aria-label="Versões comparadas">
              {desk.parallels.map((c) => (
                <p key={c.id} className="narrow-parallel">
                  <span className="narrow-parallel-title">
                    {c.label} · {c.langName}
                  </span>
                  <button
                    type="button"
                    className="parallel-remove"
                    aria-label={`Remover ${c.label}`}
                    onClick={() => desk.removeParallel(c.id)}
                  >
                    ×
                  </button>
                </p>
              ))}
              {desk.canAddParallel && <DeskComparePicker desk={desk} />}
            </section>
          )}
          <NumberingNotice desk={desk} />
          {!desk.annotation.active && desk.prefs.mode === 'study' && (
            <OriginalBox passage={passage} main={desk.main.id} collapsible onOpen={desk.goToVerses} />
          )}
          {!desk.annotation.active && <DeskListen desk={desk} />}
          <div className="reading-text">
            {commentary.shown && study && !desk.annotation.active ? (
              <CommentaryBelow book={passage.book} chapter={passage.chapter} verses={verses} state={commentary} onOpen={desk.goTo}>
                {(below) => <TurningVerses desk={desk} below={below} />}
              </CommentaryBelow>
            ) : (
              <TurningVerses desk={desk} />
            )}
          </div>
          <div className="narrow-foot">
            <button type="button" className="button" onClick={() => desk.openComposer(passageRange(passage))}>
              Nota
            </button>
            <NoteChip desk={desk} />
          </div>
          {(nearby || desk.annotation.active) && <NearbyStrip desk={desk} />}
          <div className="narrow-prevnext">
            <PrevNext desk={desk} />
          </div>
        </div>
      )}
      {tab === 'notas' && (
        <div role="tabpanel" aria-label="Notas" className="narrow-panel">
          <NotesPanel desk={desk} />
        </div>
      )}
      {tab === 'criar' && (
        <div role="tabpanel" aria-label="Criar" className="narrow-panel slot">
          <CreationArea desk={desk} narrow />
        </div>
      )}
      {tab === 'biblia' && (
        <div role="tabpanel" aria-label="Bíblia" className="narrow-panel">
          <LibraryLists desk={desk} />
        </div>
      )}
      <VerseToolsPanel desk={desk} />
      {actions}
    </div>
  );
}
