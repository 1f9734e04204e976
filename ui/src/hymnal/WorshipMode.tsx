// Worship mode: the hymn in large type on a dark screen, one stanza at a time, in full screen
// with the screen kept awake where the platform allows. Arrows, Space, Page keys and clicks move
// through the stanzas; Escape, "Sair" or leaving full screen close it.
import { useEffect, useRef, useState } from 'react';

import { HymnSizeButtons, numberOf, StanzaBlock } from './HymnView';
import { WORSHIP_SIZES } from './sizes';
import type { Hymn } from '../bridge/types/hymnal';
import { worshipScreens } from './worship';

type WakeLock = { release: () => Promise<void> };
type WakeLockNavigator = Navigator & { wakeLock?: { request: (kind: 'screen') => Promise<WakeLock> } };

// Keeps the screen awake while mounted, asking again whenever the window is shown again.
function useWakeLock() {
  useEffect(() => {
    let lock: WakeLock | null = null;
    let live = true;
    const request = () => {
      const api = (navigator as WakeLockNavigator).wakeLock;
      if (!api || document.visibilityState !== 'visible') return;
      api.request('screen').then(
        (l) => (live ? (lock = l) : void l.release().catch(() => undefined)),
        () => undefined,
      );
    };
    request();
    document.addEventListener('visibilitychange', request);
    return () => {
      live = false;
      document.removeEventListener('visibilitychange', request);
      lock?.release().catch(() => undefined);
    };
  }, []);
}

export function WorshipMode(props: {
  hymn: Hymn;
  step: number;
  onStep: (s: number) => void;
  onOpen: (seq: number) => void;
  onClose: () => void;
}) {
  const { hymn, onClose } = props;
  const screens = worshipScreens(hymn.stanzas);
  // The stanza shown, counted from the first again when another hymn is opened.
  const [place, setPlace] = useState({ seq: hymn.seq, at: 0 });
  const at = place.seq === hymn.seq ? place.at : 0;
  const setAt = (next: (i: number) => number) => setPlace({ seq: hymn.seq, at: next(at) });
  const root = useRef<HTMLDivElement>(null);
  const closing = useRef(onClose);
  useEffect(() => {
    closing.current = onClose;
  }, [onClose]);
  useWakeLock();

  // Full screen, page scrolling locked and focus given back on close.
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const overflow = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    root.current?.focus();
    let entered = false;
    const onChange = () => {
      if (document.fullscreenElement) entered = true;
      else if (entered) closing.current();
    };
    document.addEventListener('fullscreenchange', onChange);
    root.current?.requestFullscreen?.().catch(() => undefined);
    return () => {
      document.removeEventListener('fullscreenchange', onChange);
      if (document.fullscreenElement) document.exitFullscreen().catch(() => undefined);
      document.body.style.overflow = overflow;
      before?.focus?.();
    };
  }, []);

  const move = (delta: number) => setAt((i) => Math.min(screens.length - 1, Math.max(0, i + delta)));
  const onKey = (e: React.KeyboardEvent) => {
    const forward = ['ArrowRight', 'ArrowDown', 'PageDown', ' '];
    const back = ['ArrowLeft', 'ArrowUp', 'PageUp'];
    if (e.key === 'Escape') onClose();
    else if (forward.includes(e.key)) move(1);
    else if (back.includes(e.key)) move(-1);
    else if (e.key === 'Home') setAt(() => 0);
    else if (e.key === 'End') setAt(() => screens.length - 1);
    else return;
    e.preventDefault();
    e.stopPropagation();
  };
  const screen = screens[Math.min(at, screens.length - 1)];
  const title = `Hino ${numberOf(hymn)} · ${hymn.title}`;
  const prev = hymn.previous;
  const next = hymn.next;

  return (
    <div
      ref={root}
      className="worship"
      data-theme="oled"
      role="dialog"
      aria-modal="true"
      aria-label={`Modo culto: hino ${numberOf(hymn)}, ${hymn.title}`}
      tabIndex={-1}
      onKeyDown={onKey}
    >
      <header className="worship-bar">
        <button type="button" className="button" onClick={onClose}>
          Sair
        </button>
        <span className="worship-title">{title}</span>
        <HymnSizeButtons step={props.step} onStep={props.onStep} />
      </header>
      <div
        className="worship-stage"
        style={{ fontSize: `min(${WORSHIP_SIZES[props.step]}px, ${WORSHIP_SIZES[props.step] / 10.8}vh)` }}
        onClick={(e) => {
          const box = e.currentTarget.getBoundingClientRect();
          move(e.clientX - box.left < box.width / 3 ? -1 : 1);
        }}
      >
        {screen.heading && <h3 className="stanza-label">{screen.heading}</h3>}
        {screen.stanza && <StanzaBlock stanza={screen.stanza} numbered={false} />}
        <p className="worship-count" aria-live="polite">
          {at + 1} / {screens.length}
        </p>
      </div>
      <footer className="worship-bar">
        <button
          type="button"
          className="button worship-nav"
          disabled={!prev}
          aria-label={prev ? `Anterior · ${numberOf(prev)}, ${prev.title}` : undefined}
          onClick={() => prev && props.onOpen(prev.seq)}
        >
          Anterior · {prev ? numberOf(prev) : '—'}
        </button>
        <button
          type="button"
          className="button worship-nav"
          disabled={!next}
          aria-label={next ? `Próximo · ${numberOf(next)}, ${next.title}` : undefined}
          onClick={() => next && props.onOpen(next.seq)}
        >
          Próximo · {next ? numberOf(next) : '—'}
        </button>
      </footer>
    </div>
  );
}
