// The keyboard around the verse actions bar. The bar follows the selected verse in the Tab order
// (Tab from the primary verse's number goes into the bar, Tab out of the bar goes on after that
// verse, Shift+Tab the other way round), and Escape clears the selection.
import { useEffect, useRef } from 'react';

import type { Selection } from './selection';

const TABBABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea, [tabindex]:not([tabindex="-1"])';

function tabbables(root: ParentNode): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(TABBABLE)].filter((el) => el.getClientRects().length > 0 && !el.closest('.page-leaf'));
}

function verseButton(verse: number): HTMLElement | null {
  return document.querySelector<HTMLElement>(`.desk .turn-frame > :not(.page-leaf) [data-verse="${verse}"] button.verse-num`);
}

const BAR = '.verse-actions';

// Focus in a field where Escape belongs to the field.
function inField(el: Element | null): boolean {
  return !!el?.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]');
}

export function useVerseActionsKeys(selection: Selection, clear: () => void) {
  const current = useRef({ selection, clear });
  useEffect(() => {
    current.current = { selection, clear };
  });
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const { selection: sel, clear: clearSelection } = current.current;
      if (sel.primary === null || e.defaultPrevented || e.ctrlKey || e.metaKey || e.altKey) return;
      const active = document.activeElement as HTMLElement | null;
      const bar = document.querySelector<HTMLElement>(BAR);
      const primary = verseButton(sel.primary);
      if (e.key === 'Escape') {
        if (document.querySelector('[role="dialog"]') || inField(active)) return;
        e.preventDefault();
        clearSelection();
        if (bar?.contains(active)) primary?.focus();
        return;
      }
      if (e.key !== 'Tab' || !bar || !primary || !active) return;
      const inBar = tabbables(bar);
      const page = tabbables(document).filter((el) => !bar.contains(el));
      const after = page[page.indexOf(primary) + 1] ?? null;
      let target: HTMLElement | null | undefined = null;
      if (!e.shiftKey && active === primary) target = inBar[0];
      else if (!e.shiftKey && active === inBar[inBar.length - 1]) target = after;
      else if (e.shiftKey && active === inBar[0]) target = primary;
      else if (e.shiftKey && active === after) target = inBar[inBar.length - 1];
      if (!target) return;
      e.preventDefault();
      target.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
