// The passage's marks as the desk draws them: the verse highlights, and the main version's
// word-range marks cut by the core into drawable stretches.
import { call } from '../bridge/methods';
import type { MarkedSegment, PassageView } from '../bridge/types/reader';
import { useAsync } from '../common/useAsync';

const NO_SEGMENTS: Record<number, MarkedSegment[]> = {};

// The stretches of each verse with word-range marks, none while hidden or being cut.
export function useWordSegments(passage: PassageView, mainId: string, hidden: boolean): Record<number, MarkedSegment[]> {
  const own = passage.textMarks.filter((m) => m.translationId === mainId);
  const verses = [...new Set(own.map((m) => m.verse))];
  const cut = useAsync(
    hidden || verses.length === 0
      ? null
      : async () => {
          const items = verses.map((verse) => ({
            text: passage.rows.find((r) => r.verse === verse)?.texts[mainId] ?? '',
            marks: own.filter((m) => m.verse === verse),
          }));
          const lists = await call('text.segmentByMarks', items);
          return Object.fromEntries(verses.map((v, i) => [v, lists[i]]));
        },
    [passage, mainId, hidden],
  );
  return cut.status === 'ok' ? cut.value : NO_SEGMENTS;
}

// The colour of a verse's highlight in the passage (changing them is the annotation's, which
// keeps them undoable).
export function verseHighlight(passage: PassageView) {
  return (verse: number) => passage.marks.find((m) => m.verse === verse && m.style === 'highlight')?.color ?? null;
}
