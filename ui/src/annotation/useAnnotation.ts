// The annotation state of the reader over one chapter: the mode and tools, the strokes shown
// (the stored ones with this view's additions and removals laid over them until the passage is
// read again), the undo history and the select tool's selection. Every action changes the
// screen at once; the database writes follow and the passage is then read again, so a failed
// write makes its change disappear and the screen and the database agree.
import { useCallback, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import type { MarkColor, MarkStyle, PassageView, TextMark } from '../bridge/types/reader';
import type { InkStroke } from '../bridge/types/annotation';
import { writeStretch, type Stretch } from './textMarks';
import { annotationTools, useToolState } from './toolState';
import { combine, UndoHistory, type UndoEntry } from './undo';
import type { LineStyle } from './colors';

// One mark to set over a stretch, with the text it is cut from.
export interface MarkRequest {
  at: Stretch;
  text: string;
  style: MarkStyle;
  color: TextMark['color'];
  line: LineStyle;
}

type Shown = { stroke: InkStroke | null; seq: number };

const failureText = (e: unknown) => (e instanceof Error && e.message ? e.message : 'Não foi possível salvar a anotação.');

export function useAnnotation(passage: PassageView, refresh: () => Promise<void>) {
  const tools = useToolState();
  const main = passage.columns[0];
  const [history, setHistory] = useState(() => new UndoHistory());
  const [, setTick] = useState(0);
  const [overlay, setOverlay] = useState<Map<string, Shown>>(() => new Map());
  const [selected, setSelected] = useState<{ strokes: Set<string>; marks: Set<string> }>(() => ({
    strokes: new Set(),
    marks: new Set(),
  }));
  const [notice, setNotice] = useState<string | null>(null);
  const seq = useRef(0);

  // A new chapter starts with no history, no overlay and no selection.
  const chapterKey = `${passage.book}:${passage.chapter}`;
  const [shownChapter, setShownChapter] = useState(chapterKey);
  if (shownChapter !== chapterKey) {
    setShownChapter(chapterKey);
    setHistory(new UndoHistory());
    setOverlay(new Map());
    setSelected({ strokes: new Set(), marks: new Set() });
  }

  const strokes = useMemo(() => {
    const stored = passage.ink as InkStroke[];
    const out: InkStroke[] = [];
    for (const s of stored) {
      const o = overlay.get(s.id);
      if (!o) out.push(s);
      else if (o.stroke) out.push(o.stroke);
    }
    for (const [id, o] of overlay) if (o.stroke && !stored.some((s) => s.id === id)) out.push(o.stroke);
    return out;
  }, [passage.ink, overlay]);

  const marks = useMemo(() => passage.textMarks.filter((m) => m.translationId === main.id), [passage.textMarks, main.id]);

  // Shows or hides strokes now; once the writes are done and the passage is read again, the
  // stored set takes over for them.
  const persist = useCallback(
    (changes: { stroke: InkStroke; show: boolean }[], writes: () => Promise<unknown>[]) => {
      const mine = new Map<string, number>();
      setOverlay((before) => {
        const next = new Map(before);
        for (const c of changes) {
          const n = ++seq.current;
          mine.set(c.stroke.id, n);
          next.set(c.stroke.id, { stroke: c.show ? c.stroke : null, seq: n });
        }
        return next;
      });
      setNotice(null);
      void Promise.allSettled(writes()).then(async (results) => {
        const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
        if (failed) setNotice(failureText(failed.reason));
        await refresh().catch(() => undefined);
        setOverlay((before) => {
          const next = new Map(before);
          for (const [id, n] of mine) if (next.get(id)?.seq === n) next.delete(id);
          return next;
        });
      });
    },
    [refresh],
  );

  const markWrites = useCallback(
    (writes: () => Promise<unknown>[]) => {
      setNotice(null);
      void Promise.allSettled(writes()).then(async (results) => {
        const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
        if (failed) setNotice('Não foi possível salvar a marca.');
        await refresh().catch(() => undefined);
      });
    },
    [refresh],
  );

  const push = useCallback(
    (entry: UndoEntry) => {
      history.push(entry);
      setTick((t) => t + 1);
    },
    [history],
  );

  const showStrokes = useCallback(
    (list: InkStroke[]) =>
      persist(
        list.map((stroke) => ({ stroke, show: true })),
        () => list.map((s) => call('setInk', s)),
      ),
    [persist],
  );
  const hideStrokes = useCallback(
    (list: InkStroke[]) =>
      persist(
        list.map((stroke) => ({ stroke, show: false })),
        () => list.map((s) => call('deleteInk', s.id)),
      ),
    [persist],
  );
  const strokesEntry = (list: InkStroke[], adding: boolean): UndoEntry => ({
    undo: () => (adding ? hideStrokes(list) : showStrokes(list)),
    redo: () => (adding ? showStrokes(list) : hideStrokes(list)),
  });

  // The mark stored before for the same verse, range and style is put back on undo; without
  // one the range is cleared.
  const marksEntry = (requests: MarkRequest[]): UndoEntry => {
    const before = requests.map(
      (r) =>
        passage.textMarks.find(
          (m) =>
            m.translationId === r.at.translationId &&
            m.verse === r.at.verse &&
            m.start === r.at.start &&
            m.end === r.at.end &&
            m.style === r.style,
        ) ?? null,
    );
    return {
      redo: () => markWrites(() => requests.map((r) => writeStretch(r.at, r.text, r.style, r.color, r.line))),
      undo: () =>
        markWrites(() =>
          requests.map((r, i) => {
            const old = before[i];
            return old ? call('setTextMark', old) : call('clearTextMarks', { ...r.at, style: r.style });
          }),
        ),
    };
  };
  const clearMarksEntry = (list: TextMark[]): UndoEntry => ({
    redo: () =>
      markWrites(() =>
        list.map((m) =>
          call('clearTextMarks', {
            book: m.book,
            chapter: m.chapter,
            verse: m.verse,
            translationId: m.translationId,
            start: m.start,
            end: m.end,
            style: m.style,
          }),
        ),
      ),
    undo: () => markWrites(() => list.map((m) => call('setTextMark', m))),
  });

  const act = (entry: UndoEntry) => {
    entry.redo();
    push(entry);
  };

  const addStrokes = (list: InkStroke[]) => act(strokesEntry(list, true));
  const setMarks = (requests: MarkRequest[]) => requests.length && act(marksEntry(requests));
  // The eraser's and "Excluir"'s one step: strokes deleted and marks cleared together.
  const remove = (list: InkStroke[], marksToClear: TextMark[]) => {
    const parts: UndoEntry[] = [];
    if (list.length) parts.push(strokesEntry(list, false));
    if (marksToClear.length) parts.push(clearMarksEntry(marksToClear));
    if (parts.length) act(parts.length === 1 ? parts[0] : combine(parts));
  };

  // Whole-verse highlights (the verse actions, the "h" key) are one undo step per choice: undo
  // puts back each verse's colour from before, or clears it. The first write's failure reaches
  // the caller, which says so.
  const markVerses = async (verses: number[], color: MarkColor | null) => {
    const before = verses.map((v) => passage.marks.find((m) => m.verse === v && m.style === 'highlight')?.color ?? null);
    const write = async (colors: (MarkColor | null)[]) => {
      try {
        await Promise.all(
          verses.map((verse, i) => {
            const at = { book: passage.book, chapter: passage.chapter, verse };
            const c = colors[i];
            return c ? call('setMark', at, 'highlight', c) : call('clearMark', at, 'highlight');
          }),
        );
      } finally {
        await refresh().catch(() => undefined);
      }
    };
    const after = verses.map(() => color);
    await write(after);
    push({
      undo: () => void write(before).catch(() => setNotice('Não foi possível salvar a marca.')),
      redo: () => void write(after).catch(() => setNotice('Não foi possível salvar a marca.')),
    });
  };

  const undo = () => history.undo() && setTick((t) => t + 1);
  const redo = () => history.redo() && setTick((t) => t + 1);

  // The selection drops records that are gone.
  const liveSelection = useMemo(
    () => ({
      strokes: new Set([...selected.strokes].filter((id) => strokes.some((s) => s.id === id))),
      marks: new Set([...selected.marks].filter((id) => marks.some((m) => m.id === id))),
    }),
    [selected, strokes, marks],
  );
  const clearSelection = useCallback(() => setSelected({ strokes: new Set(), marks: new Set() }), []);

  const setActive = (active: boolean) => {
    annotationTools.update({ active });
    clearSelection();
  };

  return {
    tools,
    active: tools.active,
    setActive,
    strokes,
    marks,
    addStrokes,
    setMarks,
    markVerses,
    remove,
    undo,
    redo,
    canUndo: history.canUndo,
    canRedo: history.canRedo,
    selection: liveSelection,
    select: setSelected,
    clearSelection,
    notice,
    setNotice,
  };
}

export type Annotation = ReturnType<typeof useAnnotation>;
