// Runs "Virar nota" over the select tool's selection and reports the outcome for five seconds.
import { useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { attach } from '../editor/attachFlow';
import type { Desk } from '../reader/useDesk';
import type { Drawn } from './ink';
import { markedVerseText, strokesImage, surfaceColor } from './toNote';

const NOTICE_MS = 5000;

export function useToNote(desk: Desk, drawn: Drawn[]) {
  const { annotation: ann, passage, main } = desk;
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const show = (text: string) => {
    setNotice(text);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setNotice(null), NOTICE_MS);
  };

  const run = async () => {
    const strokes = drawn.filter((d) => ann.selection.strokes.has(d.stroke.id));
    const marks = ann.marks.filter((m) => ann.selection.marks.has(m.id));
    const verses = [...new Set([...strokes.map((d) => d.stroke.verse), ...marks.map((m) => m.verse)])].sort((a, b) => a - b);
    if (verses.length === 0) return;
    setBusy(true);
    try {
      const refs = await call(
        'passageReferences',
        verses.map((v) => ({ book: passage.book, chapter: passage.chapter, verses: [v] })),
      );
      const background = surfaceColor(document.querySelector('.ink-surface'));
      const blocks: string[] = [];
      for (const [i, verse] of verses.entries()) {
        const text = passage.rows.find((r) => r.verse === verse)?.texts[main.id] ?? '';
        let block = `> [[${refs[i].ref}]] ${markedVerseText(
          text,
          marks.filter((m) => m.verse === verse),
        )}`;
        const own = strokes.filter((d) => d.stroke.verse === verse);
        if (own.length) {
          const png = await strokesImage(own, background);
          const record = await attach({
            bytes: png,
            name: `anotacao-${passage.bookName}-${passage.chapter}-${verse}.png`,
            mime: 'image/png',
          });
          block += `\n\n![Anotação à mão](anexo:${record.id})`;
        }
        blocks.push(block);
      }
      const first = verses[0];
      const last = verses[verses.length - 1];
      await call('createNote', {
        book: passage.book,
        chapter: passage.chapter,
        verseStart: first,
        verseEnd: last,
        body: blocks.join('\n\n'),
        kind: 'note',
      });
      const span = Array.from({ length: last - first + 1 }, (_, i) => first + i);
      const where = await call('passageReference', { book: passage.book, chapter: passage.chapter, verses: span });
      show(`Nota criada em ${where.title}.`);
      await desk.onRefresh().catch(() => undefined);
    } catch (e) {
      show(e instanceof Error && e.message ? e.message : 'Não foi possível criar a nota.');
    } finally {
      setBusy(false);
    }
  };

  return { busy, notice, run };
}
