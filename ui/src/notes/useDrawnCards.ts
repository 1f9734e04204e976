// How many of a passage's note cards are drawn in full. Turning to a chapter with many notes
// draws, before the first paint, the cards that show in the panel's view; the others stand as
// empty cards of their usual size and are filled while the page is idle, a few at a time, so the
// turn waits only for what one can see. A chapter left before they are filled never draws them.
import { type RefObject, useEffect, useLayoutEffect, useState } from 'react';

import { whenIdle } from '../common/idle';

// Cards filled in one idle moment.
const IDLE_BATCH = 10;

// The bottom edge of what shows of `el`: the window's, or that of a scrolling box around it.
function viewBottom(el: HTMLElement): number {
  let bottom = window.innerHeight;
  for (let box = el.parentElement; box; box = box.parentElement) {
    const { overflowY } = getComputedStyle(box);
    if (overflowY === 'auto' || overflowY === 'scroll') bottom = Math.min(bottom, box.getBoundingClientRect().bottom);
  }
  return bottom;
}

// `passage` names what the list shows (a new one starts over); `list` holds one element per card.
export function useDrawnCards(passage: string | number, total: number, list: RefObject<HTMLElement | null>): number {
  // `seen`: the cards that showed last time, the first guess for the next passage, so that a
  // turn usually draws in one pass.
  const [drawn, setDrawn] = useState({ passage, count: 0, seen: 0 });
  let { count } = drawn;
  if (drawn.passage !== passage) {
    count = drawn.seen;
    setDrawn({ passage, count, seen: drawn.seen });
  }

  // Before the paint: every card up to the last one in view is drawn.
  useLayoutEffect(() => {
    const el = list.current;
    if (count >= total || !el || el.getClientRects().length === 0) return;
    const bottom = viewBottom(el);
    const cards = el.children;
    let seen = 0;
    while (seen < Math.min(total, cards.length) && cards[seen].getBoundingClientRect().top < bottom) seen++;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- what shows is known only once laid out, and must be drawn before the paint
    setDrawn((d) =>
      d.passage !== passage || (d.count >= seen && d.seen === seen) ? d : { passage, count: Math.max(d.count, seen), seen },
    );
  }, [list, passage, count, total]);

  // The rest when the page has nothing else to do.
  useEffect(() => {
    if (count >= total) return;
    return whenIdle(() => setDrawn((d) => (d.passage === passage ? { ...d, count: d.count + IDLE_BATCH } : d)), 1000);
  }, [passage, count, total]);

  return count;
}
