// The page-turn frame: when the chapter changes, the old page is laid over the new one as a
// leaf and turned over like a book page.
import { useLayoutEffect, useRef, type ReactNode } from 'react';

import { leafFrames, PERSPECTIVE_PX, SHADOW_PX, TURN_MS } from './pageTurn';

export interface Turn {
  id: number;
  forward: boolean;
  leaf: ReactNode; // the old page
}

export function PageTurnFrame(props: { turn: Turn | null; onDone: () => void; children: ReactNode }) {
  const frame = useRef<HTMLDivElement>(null);
  const leaf = useRef<HTMLDivElement>(null);
  const { turn, onDone } = props;

  useLayoutEffect(() => {
    const el = leaf.current;
    const box = frame.current;
    if (!turn || !el || !box) return;
    // centred on the middle of the visible part of the page
    const rect = box.getBoundingClientRect();
    const top = Math.max(0, -rect.top);
    const bottom = Math.min(rect.height, window.innerHeight - rect.top);
    box.style.perspectiveOrigin = `50% ${Math.round((top + Math.max(top, bottom)) / 2)}px`;
    const frames = leafFrames(turn.forward);
    const options = { duration: TURN_MS, easing: 'linear', fill: 'forwards' as const };
    const animations = [
      el.animate(
        frames.map((f) => ({ offset: f.offset, transform: `translateZ(${f.lift.toFixed(2)}px) rotateY(${f.rotate.toFixed(2)}deg)` })),
        options,
      ),
      // Each face fades on its own (an opacity on the leaf would flatten it and show the old
      // page mirrored on its back); the front, with the old text, is gone once the leaf is past
      // upright.
      el.querySelector('.leaf-front')!.animate(
        frames.map((f) => ({ offset: f.offset, opacity: Math.abs(f.rotate) < 90 ? f.opacity : 0 })),
        options,
      ),
      el.querySelector('.leaf-back')!.animate(
        frames.map((f) => ({ offset: f.offset, opacity: f.opacity })),
        options,
      ),
      el.querySelector('.leaf-front-shade')!.animate(
        frames.map((f) => ({ offset: f.offset, opacity: f.frontShade })),
        options,
      ),
      el.querySelector('.leaf-back-light')!.animate(
        frames.map((f) => ({ offset: f.offset, opacity: f.backLight })),
        options,
      ),
      el.querySelector('.leaf-shadow')!.animate(
        frames.map((f) => ({ offset: f.offset, opacity: Math.sin(Math.PI * f.progress) * 0.6 })),
        options,
      ),
    ];
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      onDone();
    };
    animations[0].onfinish = finish;
    return () => {
      animations.forEach((a) => a.cancel());
    };
  }, [turn, onDone]);

  return (
    <div className={`turn-frame${turn ? ' turning' : ''}`} ref={frame} style={{ perspective: `${PERSPECTIVE_PX}px` }}>
      {props.children}
      {turn && (
        <div
          key={turn.id}
          ref={leaf}
          className="page-leaf"
          aria-hidden="true"
          data-direction={turn.forward ? 'forward' : 'backward'}
          style={{ transformOrigin: turn.forward ? 'left center' : 'right center' }}
        >
          <div className="leaf-front">
            {turn.leaf}
            <div className="leaf-front-shade" />
          </div>
          <div className="leaf-back">
            <div className="leaf-back-light" />
          </div>
          <div className="leaf-shadow" style={{ width: SHADOW_PX, [turn.forward ? 'right' : 'left']: -SHADOW_PX }} />
        </div>
      )}
    </div>
  );
}
