// Listening in the reader: the listen player above the verses, reading the main version and
// going on into the next chapter, and the verse being read tinted and kept in view. The page is
// not scrolled while the pointer rests on the player: a press aimed at "Pausar" must not land on
// a verse that the scroll brought under it.
import { useEffect, useMemo } from 'react';

import { prefersReducedMotion } from '../common/viewport';
import { ListenPlayer } from '../listen/ListenPlayer';
import { useSpokenUnit } from '../listen/narration';
import { usePlan } from '../listen/plan';
import type { PassageView } from '../bridge/types/reader';
import type { Desk } from './useDesk';

export function useSpokenVerse(passage: PassageView): number | null {
  const plan = usePlan({ passage });
  const spoken = useSpokenUnit(plan?.sourceId ?? null);
  useEffect(() => {
    if (spoken === null || document.querySelector('.listen-player:hover')) return;
    const lines = document.querySelectorAll<HTMLElement>(`.desk [data-verse="${spoken}"]`);
    [...lines]
      .find((el) => !el.closest('.page-leaf'))
      ?.scrollIntoView({ block: 'nearest', behavior: prefersReducedMotion() ? 'auto' : 'smooth' });
  }, [spoken]);
  return spoken;
}

export function DeskListen({ desk }: { desk: Desk }) {
  const { passage, goTo } = desk;
  const next = passage.next?.ref ?? null;
  const continueOption = useMemo(() => ({ hasNext: next !== null, goNext: () => next && goTo(next) }), [next, goTo]);
  if (passage.rows.length === 0) return null;
  return <ListenPlayer request={{ passage }} lang={desk.main.lang} unit="verse" continueOption={continueOption} block />;
}
