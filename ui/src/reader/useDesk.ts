// The desk's state over one passage: selection, version groups, word-range marks, the narrow
// tabs, comparing, the note markers, and the actions both layouts share.
import { useCallback, useEffect, useMemo, useState } from 'react';

import { useAnnotation } from '../annotation/useAnnotation';
import { call } from '../bridge/methods';
import { whenIdle } from '../common/idle';
import { verseTools } from '../versetools/tabState';
import { useChapterVersions } from '../versetools/verseVersions';
import { readingPrefs } from '../prefs/store';
import { useReadingPrefs } from '../prefs/useReadingPrefs';
import { parallelIds, type Location } from '../shell/location';
import { chapterIdentity, type ComposerRequest } from './chapters';
import { EMPTY_SELECTION, selectOnly, toggleVerse, type Selection } from './selection';
import type { Column, LanguageGroup, MarkColor, MarkedSegment, PassageView, VersesRequest } from '../bridge/types/reader';
import { POETRY_BOOKS } from './books';
import type { ToolTab } from './VerseActions';

export type ReaderTool = ToolTab | 'notes';
export type NarrowTab = 'ler' | 'notas' | 'criar' | 'biblia';
export const MAX_PARALLELS = 3;

const NO_SEGMENTS: Record<number, MarkedSegment[]> = {};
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
  const [selection, setSelection] = useState<Selection>(EMPTY_SELECTION);
  const [groups, setGroups] = useState<LanguageGroup[] | null>(null);
  const [marked, setMarked] = useState<{ of: PassageView; segments: Record<number, MarkedSegment[]> } | null>(null);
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
  const versionGroups = useMemo(
    () => groups ?? [{ lang: main.lang, langName: main.langName, items: passage.available }],
    [groups, main.lang, main.langName, passage.available],
  );

  const goTo = useCallback(
    (ref: string) => {
      onComposer(null);
      setSelection(EMPTY_SELECTION);
      setTab('ler');
      onNavigate({ ref, v: location.v, p: location.p });
    },
    [onComposer, onNavigate, location.v, location.p],
  );
  // A chapter or verse the page knows by number: the core writes its reference.
  const goToVerses = useCallback(
    (at: VersesRequest) => {
      call('passageReference', at).then(
        (r) => goTo(r.ref),
        () => undefined,
      );
    },
    [goTo],
  );
  const { ref, v, p } = location;
  const setVersion = useCallback(
    (id: string) =>
      onNavigate({
        ref,
        v: id,
        p:
          parallelIds(p)
            .filter((other) => other !== id)
            .join(',') || undefined,
      }),
    [onNavigate, ref, p],
  );
  const setParallel = useCallback((ids: string[]) => onNavigate({ ref, v, p: ids.join(',') || undefined }), [onNavigate, ref, v]);
  const removeParallel = useCallback((id: string) => setParallel(parallelIds(p).filter((other) => other !== id)), [setParallel, p]);
  const addParallel = (id: string) => setParallel([...parallelIds(p).filter((other) => other !== id), id]);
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

  // Versions grouped by language; the list is the same from chapter to chapter of one book.
  const available = passage.available;
  useEffect(() => {
    let live = true;
    call('text.groupByLanguage', available).then(
      (g) => live && setGroups(g),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [available]);

  // Word-range marks of the main version, cut into drawable stretches.
  const hidden = prefs.annotationsHidden && !annotation.active;
  const segments = !hidden && marked?.of === passage ? marked.segments : NO_SEGMENTS;
  useEffect(() => {
    let live = true;
    const own = passage.textMarks.filter((m) => m.translationId === main.id);
    const verses = [...new Set(own.map((m) => m.verse))];
    if (hidden || verses.length === 0) return;
    const items = verses.map((verse) => ({
      text: passage.rows.find((r) => r.verse === verse)?.texts[main.id] ?? '',
      marks: own.filter((m) => m.verse === verse),
    }));
    call('text.segmentByMarks', items).then(
      (lists) => live && setMarked({ of: passage, segments: Object.fromEntries(verses.map((v, i) => [v, lists[i]])) }),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [passage, main.id, hidden]);

  // A new chapter or version starts without a selection; a requested verse is selected.
  const selectionKey = `${identity}:${main.id}`;
  const [shownKey, setShownKey] = useState(selectionKey);
  if (shownKey !== selectionKey) {
    setShownKey(selectionKey);
    setSelection(EMPTY_SELECTION);
  }
  // A chapter opened at a verse (the book's annotations): the verse is selected once it shows.
  const [pendingVerse, setPendingVerse] = useState<{ book: number; chapter: number; verse: number } | null>(null);
  if (
    pendingVerse &&
    pendingVerse.book === passage.book &&
    pendingVerse.chapter === passage.chapter &&
    passage.verseStart === null &&
    shownKey === selectionKey
  ) {
    setPendingVerse(null);
    if (passage.rows.some((r) => r.verse === pendingVerse.verse)) setSelection(selectOnly(pendingVerse.verse));
  }
  const openAtVerse = useCallback(
    (chapter: number, verse: number) => {
      call('passageReference', { book: passage.book, chapter }).then(
        (r) => {
          goTo(r.ref);
          setPendingVerse({ book: passage.book, chapter, verse });
        },
        () => undefined,
      );
    },
    [goTo, passage.book],
  );
  const { selectVerse } = input;
  const [selectedRequest, setSelectedRequest] = useState<DeskInput['selectVerse']>(null);
  if (selectVerse !== selectedRequest) {
    setSelectedRequest(selectVerse);
    if (selectVerse && passage.rows.some((r) => r.verse === selectVerse.verse)) setSelection(selectOnly(selectVerse.verse));
  }

  // The verse tools follow the selection: clearing it closes them.
  const hasSelection = selection.verses.length > 0;
  useEffect(() => {
    if (!hasSelection) onTool(null);
  }, [hasSelection, onTool]);

  const toggle = useCallback((verse: number, extend: boolean) => setSelection((s) => toggleVerse(s, verse, extend)), []);

  const highlightOf = (verse: number) => passage.marks.find((m) => m.verse === verse && m.style === 'highlight')?.color ?? null;
  const markVerses = async (verses: number[], color: MarkColor | null) => {
    try {
      for (const verse of verses) {
        const at = { book: passage.book, chapter: passage.chapter, verse };
        if (color) await call('setMark', at, 'highlight', color);
        else await call('clearMark', at, 'highlight');
      }
    } finally {
      await onRefresh().catch(() => undefined);
    }
  };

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
    goTo,
    goToVerses,
    openAtVerse,
    setVersion,
    removeParallel,
    addParallel,
    setParallel,
    annotation,
    openComposer,
    closeComposer,
    highlightOf,
    markVerses,
  };
}

export type Desk = ReturnType<typeof useDesk>;
