// The reader's keys on the wide desk: arrows change chapter, j/k walk the verses, n opens the
// composer, h toggles a yellow highlight on the primary verse.
import { useEffect, useRef } from 'react';

import { passageRange } from './chapters';
import { readerKey } from './keyboard';
import { selectOnly, stepVerse } from './selection';
import type { Desk } from './useDesk';

export function useReaderKeys(desk: Desk) {
  // The handler is registered once per layout and reads the desk as it is at the key press.
  const current = useRef(desk);
  useEffect(() => {
    current.current = desk;
  });
  const wide = desk.wide;
  useEffect(() => {
    if (!wide) return;
    const onKey = (e: KeyboardEvent) => {
      const action = readerKey(e, document.activeElement, !!document.querySelector('[role="dialog"]'));
      if (!action) return;
      const d = current.current;
      const { selection: sel, passage: p } = d;
      e.preventDefault();
      switch (action) {
        case 'prev':
          if (p.previous) d.goTo(p.previous.ref);
          break;
        case 'next':
          if (p.next) d.goTo(p.next.ref);
          break;
        case 'down':
        case 'up':
          d.setSelection(selectOnly(stepVerse(sel, action === 'down' ? 1 : -1, p.verseCount)));
          break;
        case 'note':
          d.onComposer(
            sel.verses.length ? { first: sel.verses[0], last: sel.verses[sel.verses.length - 1], kind: 'note' } : passageRange(p),
          );
          break;
        case 'highlight':
          if (sel.primary !== null) void d.markVerses([sel.primary], d.highlightOf(sel.primary) ? null : 'yellow').catch(() => undefined);
          break;
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [wide]);
}
