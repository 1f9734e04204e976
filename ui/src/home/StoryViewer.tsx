// The full-screen story viewer: slides advance by themselves over their reading time, by keys,
// taps and swipes; a group is seen once its last slide is passed.
import { useEffect, useRef, useState } from 'react';

import { linkNumber } from '../hymnal/HymnView';
import { prefersReducedMotion } from '../common/viewport';
import { gestureOf, nextSlide, previousSlide, slideDuration, TAP_SLOP_PX, type StoryAt } from './story';
import type { StoryGroup, StorySlide } from '../bridge/types/home';

const HOLD_MS = 250;

export interface StoryActions {
  onSeen: (groupId: string) => void;
  onOpen: (ref: string, verse?: number | null) => void;
  onHymn: (hymnal: string, number: number) => void;
  // The verse slide of the day's own story offers its verse card.
  onShare: (slide: StorySlide) => void;
}

export function StoryViewer(props: { groups: StoryGroup[]; start: number; onClose: () => void } & StoryActions) {
  const { groups, onClose } = props;
  const [at, setAt] = useState<StoryAt>({ group: props.start, slide: 0 });
  const [paused, setPaused] = useState(false);
  const [held, setHeld] = useState(false);
  const [reduced] = useState(prefersReducedMotion);
  const box = useRef<HTMLDivElement>(null);
  const pointer = useRef<{ x: number; y: number; startX: number; moved: boolean; timer: number } | null>(null);
  const group = groups[at.group];
  const slide = group.slides[at.slide];

  const forward = () => {
    const { to, finished } = nextSlide(groups, at);
    if (finished !== null) props.onSeen(groups[finished].id);
    if (to) setAt(to);
    else onClose();
  };
  const back = () => setAt(previousSlide(at));
  const toGroup = (delta: number) => {
    const g = at.group + delta;
    if (g < 0) return setAt({ group: 0, slide: 0 });
    if (g >= groups.length) return onClose();
    setAt({ group: g, slide: 0 });
  };

  // Page scrolling locked while open; focus returns where it was.
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const overflow = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    box.current?.focus();
    return () => {
      document.body.style.overflow = overflow;
      before?.focus?.();
    };
  }, []);

  const onKey = (e: React.KeyboardEvent) => {
    if (e.key === 'Escape') onClose();
    else if (e.key === 'ArrowRight') forward();
    else if (e.key === 'ArrowLeft') back();
    else if (e.key === 'Tab') {
      const buttons = [...(box.current?.querySelectorAll<HTMLElement>('button:not([disabled])') ?? [])];
      if (!buttons.length) return;
      const i = buttons.indexOf(document.activeElement as HTMLElement);
      buttons[(i + (e.shiftKey ? -1 : 1) + buttons.length) % buttons.length].focus();
    } else return;
    e.preventDefault();
  };

  const running = !reduced && !paused && !held;
  const duration = slideDuration(slide);
  const act = (s: StorySlide) => {
    onClose();
    if (s.action === 'note') props.onOpen(s.reference, s.verse ?? null);
    else if (s.action === 'open') props.onOpen(s.reference);
    else if (s.action === 'hymn' && s.hymn) props.onHymn(s.hymn.hymnal, linkNumber(s.hymn));
  };

  return (
    <div className="story-backdrop" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={box} className="story" role="dialog" aria-modal="true" aria-label={`Story: ${group.label}`} tabIndex={-1} onKeyDown={onKey}>
        <div className="story-progress" aria-hidden="true">
          {group.slides.map((_, i) => (
            <span key={i} className="story-segment">
              <span
                key={`${at.group}:${at.slide}`}
                className={i < at.slide || (i === at.slide && reduced) ? 'full' : i === at.slide ? 'filling' : ''}
                style={
                  i === at.slide && !reduced
                    ? { animationDuration: `${duration}ms`, animationPlayState: running ? 'running' : 'paused' }
                    : undefined
                }
                onAnimationEnd={i === at.slide ? forward : undefined}
              />
            </span>
          ))}
        </div>
        <header className="story-header">
          <span className="story-dot" style={{ background: groupColour(group.id) }} aria-hidden="true" />
          <strong>{group.label}</strong>
          {!reduced && (
            <button type="button" className="button ghost" onClick={() => setPaused(!paused)}>
              {paused ? 'Continuar' : 'Pausar'}
            </button>
          )}
          <button type="button" className="button ghost" onClick={onClose}>
            Fechar
          </button>
        </header>
        <div
          className="story-body"
          onPointerDown={(e) => {
            const rect = e.currentTarget.getBoundingClientRect();
            const timer = window.setTimeout(() => setHeld(true), HOLD_MS);
            pointer.current = { x: e.clientX, y: e.clientY, startX: e.clientX - rect.left, moved: false, timer };
          }}
          onPointerMove={(e) => {
            const p = pointer.current;
            if (p && !p.moved && Math.hypot(e.clientX - p.x, e.clientY - p.y) > TAP_SLOP_PX) {
              p.moved = true;
              window.clearTimeout(p.timer);
              setHeld(false);
            }
          }}
          onPointerUp={(e) => {
            const p = pointer.current;
            pointer.current = null;
            if (!p) return;
            window.clearTimeout(p.timer);
            const wasHeld = held;
            setHeld(false);
            if ((e.target as HTMLElement).closest('button')) return;
            const g = gestureOf(e.clientX - p.x, e.clientY - p.y, p.startX, e.currentTarget.getBoundingClientRect().width);
            if (g === 'close') onClose();
            else if (g === 'next-group') toGroup(1);
            else if (g === 'previous-group') toGroup(-1);
            else if (!wasHeld && g === 'back') back();
            else if (!wasHeld && g === 'forward') forward();
          }}
          onPointerCancel={() => {
            if (pointer.current) window.clearTimeout(pointer.current.timer);
            pointer.current = null;
            setHeld(false);
          }}
        >
          <Slide slide={slide} onAction={act} />
        </div>
        <footer className="story-footer">
          <button type="button" className="button ghost" onClick={back}>
            Lâmina anterior
          </button>
          {slide.reference && slide.book ? (
            <button
              type="button"
              className="button"
              onClick={() => {
                onClose();
                props.onOpen(slide.reference);
              }}
            >
              Abrir {slide.reference} no leitor
            </button>
          ) : null}
          {group.id === 'today' && slide.kind === 'verse' && slide.verse ? (
            <button type="button" className="button ghost" onClick={() => props.onShare(slide)}>
              Compartilhar
            </button>
          ) : null}
          <button type="button" className="button ghost" onClick={forward}>
            Próxima lâmina
          </button>
        </footer>
      </div>
    </div>
  );
}

function Slide({ slide, onAction }: { slide: StorySlide; onAction: (s: StorySlide) => void }) {
  if (slide.kind === 'verse') {
    const size = slide.body.length > 260 ? ' smaller' : slide.body.length > 140 ? ' small' : '';
    return (
      <div className="slide slide-verse">
        <p className="slide-title">{slide.title}</p>
        <blockquote className={`slide-quote${size}`}>“{slide.body.replace(/^"|"$/g, '')}”</blockquote>
        <p className="slide-ref">{slide.reference}</p>
      </div>
    );
  }
  if (slide.kind === 'versions')
    return (
      <div className="slide">
        <p className="slide-title">{slide.title}</p>
        <p className="slide-ref">{slide.reference}</p>
        {slide.versions.map((v) => (
          <div key={v.label} className="slide-version">
            <strong>
              {v.label} · {v.langName}
            </strong>
            <p dir={v.direction}>{v.text}</p>
          </div>
        ))}
      </div>
    );
  return (
    <div className="slide">
      {slide.reference && <p className="slide-ref">{slide.reference}</p>}
      <p className="slide-title">{slide.title}</p>
      <p className="slide-text">{slide.body}</p>
      {slide.kind === 'action' && slide.actionLabel && (
        <button type="button" className="button primary" onClick={() => onAction(slide)}>
          {slide.actionLabel}
        </button>
      )}
    </div>
  );
}

const COLOURS = ['#c2410c', '#0f766e', '#7c3aed', '#b45309', '#2563eb', '#be185d', '#15803d'];

// A steady colour per story group.
export function groupColour(id: string): string {
  let sum = 0;
  for (let i = 0; i < id.length; i++) sum = (sum * 31 + id.charCodeAt(i)) >>> 0;
  return COLOURS[sum % COLOURS.length];
}
