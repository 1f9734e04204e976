// The desk's verse selection: cleared by a new chapter or version, set by a requested verse or
// by a chapter opened at a verse; clearing it closes the verse tools.
import { useCallback, useEffect, useState } from 'react';

import type { Column, PassageView } from '../bridge/types/reader';
import { chapterIdentity } from './chapters';
import { EMPTY_SELECTION, selectOnly, toggleVerse, type Selection } from './selection';

export function useDeskSelection(
  passage: PassageView,
  main: Column,
  selectVerse: { verse: number; seq: number } | null,
  onTool: (tool: null) => void,
) {
  const [selection, setSelection] = useState<Selection>(EMPTY_SELECTION);

  // A new chapter or version starts without a selection; a requested verse is selected.
  const selectionKey = `${chapterIdentity(passage.book, passage.chapter)}:${main.id}`;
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
  const [selectedRequest, setSelectedRequest] = useState<typeof selectVerse>(null);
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
  const { book } = passage;
  const selectOnceOpen = useCallback((chapter: number, verse: number) => setPendingVerse({ book, chapter, verse }), [book]);

  return { selection, setSelection, toggle, selectOnceOpen };
}
