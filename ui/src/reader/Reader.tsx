// The reader ("desk"): one passage in a main version, optional parallel versions, verse
// selection and the verse actions; a three-column desk from 1024 px, one column with section
// tabs below.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

import { invoke } from '../bridge/bridge';
import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import { parallelIds, type Location } from '../shell/location';
import { ReadingSettingsButton } from '../shell/ReadingSettings';
import { SearchBox } from '../search/SearchBox';
import {
  chapterIdentity,
  chapterRef,
  lastReadReference,
  nearbyChapters,
  nextChapter,
  passageRange,
  previousChapter,
  type ComposerRequest,
} from './chapters';
import { readerKey } from './keyboard';
import { BookList, RecentNotes, VersionList } from './Library';
import { PageTurnFrame, type Turn } from './PageTurn';
import { shouldTurn } from './pageTurn';
import { ChapterPicker, ComparePicker, VersionPicker } from './Pickers';
import { EMPTY_SELECTION, focusVerse, selectOnly, stepVerse, toggleVerse, type Selection } from './selection';
import { POETRY_BOOKS, TESTAMENT_LABEL, type LanguageGroup, type MarkColor, type MarkedSegment, type PassageFailure, type PassageResult, type PassageView } from './types';
import { prefersReducedMotion, useWidth } from './useMedia';
import { VerseActions, type ToolTab } from './VerseActions';
import { Verses } from './Verses';

export type ReaderTool = ToolTab | 'notes';
export type NarrowTab = 'ler' | 'notas' | 'criar' | 'biblia';
const FALLBACK_REF = 'Romanos 8:1-4';
const MAX_PARALLELS = 3;

export interface ReaderProps {
  passage: PassageResult;
  location: Location;
  wide: boolean;
  composer: ComposerRequest | null;
  tool: ReaderTool | null;
  selectVerse: { verse: number; seq: number } | null;
  onNavigate: (loc: Location) => void;
  onRetry: () => void;
  onRefresh: () => Promise<void>;
  onComposer: (request: ComposerRequest | null) => void;
  onTool: (tool: ReaderTool | null) => void;
}

export function PassageFailureCard(props: { failure: PassageFailure; onOpen: (ref: string) => void; onRetry: () => void }) {
  const noData = props.failure.code === 'no-data';
  return (
    <section className="status-page passage-failure">
      <h1>{noData ? 'Biblioteca ainda não gerada' : 'Passagem não encontrada'}</h1>
      <p role="alert">{props.failure.message}</p>
      {!noData && (
        <div className="status-actions">
          <button type="button" className="button primary" onClick={() => props.onOpen(FALLBACK_REF)}>
            Ir para {FALLBACK_REF}
          </button>
          <button type="button" className="button" onClick={props.onRetry}>
            Tentar de novo
          </button>
        </div>
      )}
    </section>
  );
}

export function Reader(props: ReaderProps) {
  if (!props.passage.ok) {
    return (
      <PassageFailureCard
        failure={props.passage}
        onOpen={(ref) => props.onNavigate({ ref, v: props.location.v, p: props.location.p })}
        onRetry={props.onRetry}
      />
    );
  }
  return <Desk {...props} passage={props.passage} />;
}

function ModeToggle() {
  const prefs = useReadingPrefs();
  const store = readingPrefs();
  return (
    <div className="mode-toggle" role="group" aria-label="Modo de leitura" data-reading-mode-toggle="">
      <button type="button" aria-pressed={prefs.mode === 'read'} title="Só o texto, em parágrafos" onClick={() => store.setMode('read')}>
        Leitura
      </button>
      <button type="button" aria-pressed={prefs.mode === 'study'} title="Um versículo por linha, com números e notas" onClick={() => store.setMode('study')}>
        Estudo
      </button>
    </div>
  );
}

function NearbyStrip(props: { passage: PassageView; onOpen: (chapter: number) => void }) {
  const { passage } = props;
  const list = nearbyChapters(passage.chapter, passage.chapterCount);
  if (list.length === 0) return null;
  return (
    <nav className="nearby" aria-label="Capítulos de perto">
      <div className="nearby-tabs">
        {list.map((c) => (
          <button
            key={c}
            type="button"
            className="nearby-tab"
            aria-current={c === passage.chapter ? 'true' : undefined}
            aria-label={`${passage.bookName} ${c}`}
            onClick={() => props.onOpen(c)}
          >
            {c}
          </button>
        ))}
      </div>
      <span className="nearby-caption">
        Capítulo {passage.chapter} de {passage.chapterCount}
      </span>
    </nav>
  );
}

function Desk(props: ReaderProps & { passage: PassageView }) {
  const { passage, location, wide } = props;
  const prefs = useReadingPrefs();
  const width = useWidth();
  const [selection, setSelection] = useState<Selection>(EMPTY_SELECTION);
  const [groups, setGroups] = useState<LanguageGroup[] | null>(null);
  const [segments, setSegments] = useState<Record<number, MarkedSegment[]>>({});
  const [showNoteMarkers, setShowNoteMarkers] = useState(true);
  const [tab, setTab] = useState<NarrowTab>('ler');
  const [comparing, setComparing] = useState(() => passage.columns.some((c) => c.role === 'parallel'));
  const [searchOpen, setSearchOpen] = useState(false);
  const [turn, setTurn] = useState<Turn | null>(null);
  const root = useRef<HTMLDivElement>(null);

  const main = passage.columns[0];
  const parallels = passage.columns.filter((c) => c.role === 'parallel');
  const identity = chapterIdentity(passage.book, passage.chapter);
  const prev = previousChapter(passage.books, passage.book, passage.chapter);
  const next = nextChapter(passage.books, passage.book, passage.chapter);
  const poetry = POETRY_BOOKS.includes(passage.book);
  const columns = wide ? parallels : [];
  const layout = prefs.mode === 'study' || poetry || columns.length > 0 ? 'study' : 'paragraph';
  const versionGroups = groups ?? [{ lang: main.lang, langName: main.langName, items: passage.available }];

  // Reader controls
  const goTo = useCallback(
    (ref: string) => {
      props.onComposer(null);
      setSelection(EMPTY_SELECTION);
      setTab('ler');
      props.onNavigate({ ref, v: location.v, p: location.p });
    },
    [props.onComposer, props.onNavigate, location.v, location.p], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const setVersion = (id: string) =>
    props.onNavigate({ ref: location.ref, v: id, p: parallelIds(location.p).filter((p) => p !== id).join(',') || undefined });
  const setParallel = (ids: string[]) => props.onNavigate({ ref: location.ref, v: location.v, p: ids.join(',') || undefined });
  const openComposer = (request: ComposerRequest) => {
    props.onComposer(request);
    if (!wide) setTab('notas');
  };

  // Last reading, whenever the reference or the version changes.
  const lastRead = lastReadReference(passage);
  useEffect(() => {
    invoke('saveLastRead', lastRead, location.v ?? null).catch(() => undefined);
  }, [lastRead, location.v]);

  // A composer request (the address's `n`, "Nota", "Nova nota") shows the notes on narrow screens.
  useEffect(() => {
    if (props.composer && !wide) setTab('notas');
  }, [props.composer, wide]);

  // Versions grouped by language.
  const availableKey = passage.available.map((d) => d.id).join(',');
  useEffect(() => {
    let live = true;
    invoke<LanguageGroup[]>('text.groupByLanguage', passage.available).then(
      (g) => live && setGroups(g),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [availableKey]); // eslint-disable-line react-hooks/exhaustive-deps

  // Word-range marks of the main version, cut into drawable stretches.
  useEffect(() => {
    let live = true;
    const marked = [...new Set(passage.textMarks.filter((m) => m.translationId === main.id).map((m) => m.verse))];
    const items = marked.map((verse) => ({
      text: passage.rows.find((r) => r.verse === verse)?.texts[main.id] ?? '',
      marks: passage.textMarks.filter((m) => m.verse === verse && m.translationId === main.id),
    }));
    if (prefs.annotationsHidden || items.length === 0) {
      setSegments({});
      return;
    }
    invoke<MarkedSegment[][]>('text.segmentByMarks', items).then(
      (lists) => live && setSegments(Object.fromEntries(marked.map((v, i) => [v, lists[i]]))),
      () => live && setSegments({}),
    );
    return () => {
      live = false;
    };
  }, [passage, main.id, prefs.annotationsHidden]);

  // A new chapter or version starts without a selection; a requested verse is selected.
  const selectionKey = `${identity}:${main.id}`;
  useEffect(() => setSelection(EMPTY_SELECTION), [selectionKey]);
  useEffect(() => {
    if (props.selectVerse && passage.rows.some((r) => r.verse === props.selectVerse!.verse)) setSelection(selectOnly(props.selectVerse.verse));
  }, [props.selectVerse, selectionKey]); // eslint-disable-line react-hooks/exhaustive-deps

  // The primary verse is scrolled into view.
  useEffect(() => {
    if (selection.primary === null) return;
    const lines = root.current?.querySelectorAll<HTMLElement>(`[data-verse="${selection.primary}"]`) ?? [];
    [...lines]
      .find((el) => !el.closest('.page-leaf'))
      ?.scrollIntoView({ block: 'nearest', behavior: prefersReducedMotion() ? 'auto' : 'smooth' });
  }, [selection.primary]);

  // The verse tools follow the selection: clearing it closes them.
  const hasSelection = selection.verses.length > 0;
  useEffect(() => {
    if (!hasSelection && props.tool) props.onTool(null);
  }, [hasSelection]); // eslint-disable-line react-hooks/exhaustive-deps

  const toggle = useCallback((verse: number, extend: boolean) => setSelection((s) => toggleVerse(s, verse, extend)), []);

  const highlightOf = (verse: number) => passage.marks.find((m) => m.verse === verse && m.style === 'highlight')?.color ?? null;
  const markVerses = async (verses: number[], color: MarkColor | null) => {
    try {
      for (const verse of verses) {
        const at = { book: passage.book, chapter: passage.chapter, verse };
        if (color) await invoke('setMark', at, 'highlight', color);
        else await invoke('clearMark', at, 'highlight');
      }
    } finally {
      await props.onRefresh().catch(() => undefined);
    }
  };

  // Keyboard (wide layout).
  const keyState = useRef({ selection, passage, prev, next });
  keyState.current = { selection, passage, prev, next };
  useEffect(() => {
    if (!wide) return;
    const onKey = (e: KeyboardEvent) => {
      const action = readerKey(e, document.activeElement, !!document.querySelector('[role="dialog"]'));
      if (!action) return;
      const { selection: sel, passage: p, prev: before, next: after } = keyState.current;
      e.preventDefault();
      switch (action) {
        case 'prev':
          if (before) goTo(chapterRef(before));
          break;
        case 'next':
          if (after) goTo(chapterRef(after));
          break;
        case 'down':
        case 'up':
          setSelection(selectOnly(stepVerse(sel, action === 'down' ? 1 : -1, p.verseCount)));
          break;
        case 'note':
          props.onComposer(
            sel.verses.length ? { first: sel.verses[0], last: sel.verses[sel.verses.length - 1], kind: 'note' } : passageRange(p),
          );
          break;
        case 'highlight':
          if (sel.primary !== null) void markVerses([sel.primary], highlightOf(sel.primary) ? null : 'yellow').catch(() => undefined);
          break;
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [wide, goTo]); // eslint-disable-line react-hooks/exhaustive-deps

  const verses = (
    <Verses
      passage={passage}
      layout={layout}
      poetry={poetry}
      parallels={columns}
      selected={selection.verses}
      segments={segments}
      showNoteMarkers={prefs.mode === 'study' && showNoteMarkers}
      onToggle={toggle}
      onNoteMarker={(verse) => {
        setSelection((s) => (s.verses.includes(verse) ? focusVerse(s, verse) : toggleVerse(s, verse, false)));
        props.onTool('notes');
      }}
      onRemoveParallel={(id) => setParallel(parallelIds(location.p).filter((p) => p !== id))}
    />
  );

  // Page turn: the old page leaves as a leaf when the chapter changes.
  const shown = useRef<{ identity: number; page: ReactNode } | null>(null);
  useLayoutEffect(() => {
    const before = shown.current;
    if (before && before.identity !== identity && shouldTurn(prefs.pageTurn, prefersReducedMotion(), before.identity, identity))
      setTurn({ id: identity, forward: identity > before.identity, leaf: before.page });
    shown.current = { identity, page: verses };
  });
  const endTurn = useCallback(() => setTurn(null), []);

  const comparePicker = (
    <ComparePicker
      groups={versionGroups}
      shown={passage.columns.filter((c) => c.role !== 'original').map((c) => c.id)}
      onChoose={(id) => setParallel([...parallelIds(location.p).filter((p) => p !== id), id])}
    />
  );
  const canAddParallel = parallels.length < MAX_PARALLELS;
  const misaligned = passage.columns.filter((c) => passage.misaligned.includes(c.id));
  const notice =
    misaligned.length > 0 ? (
      <p className="numbering-notice" role="note">
        A numeração de {misaligned.map((c) => c.label).join(', ')} difere da padrão neste capítulo: os versículos lado a lado podem não
        corresponder.
      </p>
    ) : null;
  const chapterPicker = (
    <ChapterPicker chapter={passage.chapter} count={passage.chapterCount} onChoose={(c) => goTo(`${passage.bookName} ${c}`)} />
  );
  const versionPicker = <VersionPicker groups={versionGroups} value={main.id} onChoose={setVersion} />;
  const prevNext = (
    <>
      <button type="button" className="button" disabled={!prev} onClick={() => prev && goTo(chapterRef(prev))}>
        Anterior
      </button>
      <button type="button" className="button" disabled={!next} onClick={() => next && goTo(chapterRef(next))}>
        Próximo
      </button>
    </>
  );
  const noteChip =
    prefs.mode === 'study' ? (
      <button
        type="button"
        className="chip"
        aria-pressed={showNoteMarkers}
        title="Mostra um ícone ao lado dos versículos que têm nota (modo Estudo)"
        onClick={() => setShowNoteMarkers((s) => !s)}
      >
        Mostrar versículos com nota
      </button>
    ) : null;
  const notesSlot = (
    <section className="slot notes-slot" aria-label="Notas" data-tool={props.tool ?? undefined}>
      <h2 className="slot-title">Notas</h2>
      {props.composer && (
        <p className="composer-request" data-first={props.composer.first} data-last={props.composer.last} data-kind={props.composer.kind}>
          Nova nota em {passage.bookName} {passage.chapter}:
          {props.composer.first === props.composer.last ? props.composer.first : `${props.composer.first}-${props.composer.last}`}
        </p>
      )}
    </section>
  );
  const actions =
    selection.verses.length > 0 ? (
      <VerseActions
        passage={passage}
        verses={selection.verses}
        narrow={!wide}
        onHighlight={(color) => markVerses(selection.verses, color)}
        onNote={() =>
          openComposer({ first: selection.verses[0], last: selection.verses[selection.verses.length - 1], kind: 'note' })
        }
        onTool={(t) => props.onTool(t)}
        onClear={() => {
          setSelection(EMPTY_SELECTION);
          props.onTool(null);
        }}
      />
    ) : null;
  const library = (
    <>
      <BookList books={passage.books} current={passage.book} onOpen={(b) => goTo(`${b.name} 1`)} />
      <VersionList groups={versionGroups} columns={passage.columns} count={passage.available.length} onChoose={setVersion} />
    </>
  );

  if (wide) {
    return (
      <div className="desk desk-wide" ref={root}>
        <aside className="desk-library" aria-label="Biblioteca e versões">
          {library}
          <RecentNotes notes={passage.recent} onOpen={(n) => goTo(noteRef(passage, n))} />
          <p className="lib-local">
            <strong>Biblioteca local</strong>
            <span>
              {passage.library.translations} versões · {passage.library.languages} idiomas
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
              {chapterPicker}
              {versionPicker}
              <ModeToggle />
              <ReadingSettingsButton />
            </div>
          </header>
          <div className={`reader-body reading-text${columns.length ? ' with-columns' : ''}`}>
            {parallels.length === 0 && canAddParallel && comparePicker}
            {notice}
            <PageTurnFrame turn={turn} onDone={endTurn}>
              {verses}
            </PageTurnFrame>
            {parallels.length > 0 && canAddParallel && comparePicker}
          </div>
          <footer className="reader-foot">
            {prevNext}
            {width >= 1280 && (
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
            {noteChip}
          </footer>
        </section>
        <aside className="desk-aside" aria-label="Notas e criação">
          {notesSlot}
        </aside>
        {actions}
      </div>
    );
  }

  const tabs: [NarrowTab, string][] = [
    ['ler', 'Ler'],
    ['notas', 'Notas'],
    ['criar', 'Criar'],
    ['biblia', 'Bíblia'],
  ];
  return (
    <div className="desk desk-narrow" ref={root}>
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
            version={main.id}
            autoFocus
            onOpen={(ref) => {
              setSearchOpen(false);
              goTo(ref);
            }}
          />
        )}
        <div className="narrow-pickers">
          {chapterPicker}
          {versionPicker}
        </div>
      </header>
      <div className="narrow-tabs" role="tablist" aria-label="Seções da mesa de estudo">
        {tabs.map(([id, label]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} onClick={() => setTab(id)}>
            {label}
          </button>
        ))}
      </div>
      {tab === 'ler' && (
        <div role="tabpanel" aria-label="Ler" className="narrow-panel">
          <div className="narrow-tools">
            <ModeToggle />
            <button type="button" className="chip" aria-pressed={comparing} onClick={() => setComparing((c) => !c)}>
              {comparing ? 'Ocultar versões' : 'Comparar versões'}
            </button>
          </div>
          {notice}
          <div className="reading-text">
            <PageTurnFrame turn={turn} onDone={endTurn}>
              {verses}
            </PageTurnFrame>
            {comparing && (
              <>
                {parallels.map((c) => (
                  <section key={c.id} className="narrow-parallel" lang={c.lang} dir={c.direction}>
                    <h2 className="narrow-parallel-title">
                      {c.label} · {c.langName}
                      <button type="button" className="parallel-remove" aria-label={`Remover ${c.label}`} onClick={() => setParallel(parallelIds(location.p).filter((p) => p !== c.id))}>
                        ×
                      </button>
                    </h2>
                    <ol className="verses study">
                      {passage.rows.map((r) => (
                        <li key={r.verse} className="verse-line">
                          <span className="verse-num static">{r.verse}</span>
                          {r.texts[c.id] ?? '—'}
                        </li>
                      ))}
                    </ol>
                  </section>
                ))}
                {canAddParallel && comparePicker}
              </>
            )}
          </div>
          <div className="narrow-foot">
            <button type="button" className="button" onClick={() => openComposer(passageRange(passage))}>
              Nota
            </button>
            {noteChip}
          </div>
          {width >= 600 && <NearbyStrip passage={passage} onOpen={(c) => goTo(`${passage.bookName} ${c}`)} />}
          <div className="narrow-prevnext">{prevNext}</div>
        </div>
      )}
      {tab === 'notas' && (
        <div role="tabpanel" aria-label="Notas" className="narrow-panel">
          <button type="button" className="button primary" onClick={() => props.onComposer(passageRange(passage))}>
            Nova nota
          </button>
          {notesSlot}
        </div>
      )}
      {tab === 'criar' && <div role="tabpanel" aria-label="Criar" className="narrow-panel slot" />}
      {tab === 'biblia' && (
        <div role="tabpanel" aria-label="Bíblia" className="narrow-panel">
          {library}
        </div>
      )}
      {actions}
    </div>
  );
}

// A recent note opens at its first verse.
function noteRef(passage: PassageView, note: { book: number; chapter: number; verse: number; title: string }): string {
  const book = passage.books.find((b) => b.id === note.book);
  return book ? `${book.name} ${note.chapter}:${note.verse}` : note.title;
}
