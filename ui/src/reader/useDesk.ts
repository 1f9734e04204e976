// The desk's state over one passage, gathered for both layouts: the selection
// (useDeskSelection), where the desk goes (useDeskNavigation), the marks (useDeskMarks), the
// version groups, the narrow tabs, comparing and the note markers.
import { useCallback, useEffect, useMemo, useState } from 'react';

import { useAnnotation } from '../annotation/useAnnotation';
import { call } from '../bridge/methods';
import { whenIdle } from '../common/idle';
import { useAsync } from '../common/useAsync';
import { verseTools } from '../versetools/tabState';
import { useChapterVersions } from '../versetools/verseVersions';
import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import type { Location } from '../shell/location';
import { chapterIdentity, type ComposerRequest } from './chapters';
import type { Column, PassageView } from '../bridge/types/reader';
import { POETRY_BOOKS } from './books';
import { useWordSegments, verseHighlight } from './useDeskMarks';
import { useDeskNavigation } from './useDeskNavigation';
import { useDeskSelection } from './useDeskSelection';
import type { ToolTab } from './VerseActions';

export type ReaderTool = ToolTab | 'notes';
export type NarrowTab = 'ler' | 'notas' | 'criar' | 'biblia';
const MAX_PARALLELS = 3;

const NO_COLUMNS: Column[] = [];

export interface DeskInput {
  passage: PassageView;
  location: Location;
  wide: boolean;
  composer: ComposerRequest | null;
  tool: ReaderTool | null;
  selectVerse: { verse: number; seq: number } | null;
  onNavigate: (loc: Location, replace?: boolean) => void;
  onRefresh: () => Promise<void>;
  onComposer: (request: ComposerRequest | null) => void;
  onTool: (tool: ReaderTool | null) => void;
}

export function useDesk(input: DeskInput) {
  const { passage, location, wide, onNavigate, onComposer, onTool, onRefresh } = input;
  const prefs = useReadingPrefs();
  const [showNoteMarkers, setShowNoteMarkers] = useState(true);
  const [tab, setTab] = useState<NarrowTab>(location.nota ? 'notas' : 'ler');
  const [comparing, setComparing] = useState(() => passage.columns.some((c) => c.role === 'parallel'));

  const main = passage.columns[0];
  const parallels = useMemo(() => passage.columns.filter((c) => c.role === 'parallel'), [passage.columns]);
  const identity = chapterIdentity(passage.book, passage.chapter);
  const poetry = POETRY_BOOKS.includes(passage.book);
  // The annotation mode forces the study layout and hides parallel columns.
  const annotation = useAnnotation(passage, onRefresh);
  const columns = wide && !annotation.active ? parallels : NO_COLUMNS;
  const layout: 'study' | 'paragraph' = prefs.mode === 'study' || poetry || columns.length > 0 || annotation.active ? 'study' : 'paragraph';

  // Versions grouped by language; the list is the same from chapter to chapter of one book.
  const groups = useAsync(() => call('text.groupByLanguage', passage.available), [passage.available]).value;
  const versionGroups = useMemo(
    () => groups ?? [{ lang: main.lang, langName: main.langName, items: passage.available }],
    [groups, main.lang, main.langName, passage.available],
  );

  const { selection, setSelection, toggle, selectOnceOpen } = useDeskSelection(passage, main, input.selectVerse, onTool);
  const backToReading = useCallback(() => setTab('ler'), []);
  const navigation = useDeskNavigation(location, onNavigate, onComposer, setSelection, backToReading);
  const { goTo } = navigation;
  const openAtVerse = useCallback(
    (chapter: number, verse: number) => {
      call('passageReference', { book: passage.book, chapter }).then(
        (r) => {
          goTo(r.ref);
          selectOnceOpen(chapter, verse);
        },
        () => undefined,
      );
    },
    [goTo, selectOnceOpen, passage.book],
  );
  // (On narrow screens the request itself shows the notes tab, below.)
  const openComposer = (request: ComposerRequest) => onComposer(request);

  // The verse tools open with the chapter's versions at hand.
  useChapterVersions(passage);

  // Last reading, in the core's form, whenever the reference or the version changes (once the
  // page is idle, after drawing the chapter).
  useEffect(() => {
    whenIdle(() => void call('saveLastRead', passage.reference, location.v ?? null).catch(() => undefined), 500);
  }, [passage.reference, location.v]);

  // A composer request (the address's `n`, "Nota", "Nova nota") shows the notes on narrow screens;
  // closing it without saving goes back to the tab it was asked from.
  const [seenComposer, setSeenComposer] = useState(input.composer);
  const [askedFrom, setAskedFrom] = useState<NarrowTab | null>(null);
  if (seenComposer !== input.composer) {
    setSeenComposer(input.composer);
    if (input.composer && !wide && tab !== 'notas') {
      setAskedFrom(tab);
      setTab('notas');
    }
    if (!input.composer) setAskedFrom(null);
  }
  const closeComposer = () => {
    onComposer(null);
    if (askedFrom) setTab(askedFrom);
  };

  const segments = useWordSegments(passage, main.id, prefs.annotationsHidden && !annotation.active);
  const highlightOf = verseHighlight(passage);

  // A tool asked for (the verse actions, a note marker) picks the verse tools' tab; narrow
  // screens open their sheet.
  const requestTool = useCallback(
    (tool: ReaderTool | null) => {
      if (tool) verseTools.openTool(tool, !wide);
      onTool(tool);
    },
    [onTool, wide],
  );

  return {
    ...input,
    onTool: requestTool,
    prefs,
    store: readingPrefs(),
    main,
    parallels,
    columns,
    identity,
    poetry,
    layout,
    versionGroups,
    segments,
    selection,
    setSelection,
    toggle,
    showNoteMarkers: prefs.mode === 'study' && showNoteMarkers,
    noteChipPressed: showNoteMarkers,
    toggleNoteMarkers: () => setShowNoteMarkers((s) => !s),
    tab,
    setTab,
    comparing,
    toggleComparing: () => setComparing((c) => !c),
    canAddParallel: parallels.length < MAX_PARALLELS,
    ...navigation,
    openAtVerse,
    annotation,
    openComposer,
    closeComposer,
    highlightOf,
    markVerses: annotation.markVerses,
  };
}

export type Desk = ReturnType<typeof useDesk>;
