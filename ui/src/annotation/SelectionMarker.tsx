// Marking by selecting text: a moment after the selection, the scroll or the window last
// changed, a selection inside one verse's text (showing the main version's text) is widened to
// whole words and a small toolbar offers the highlight and underline colours. The toolbar never
// takes the focus, so the selection stays.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';

import type { MarkColor, MarkStyle } from '../bridge/types/reader';
import type { Desk } from '../reader/useDesk';
import { ColorRow } from '../versetools/ColorRow';
import { LineStylePicker } from './LineStylePicker';
import { MARK_FAILED, writeStretch } from './textMarks';
import { useToolState } from './toolState';
import { markOver, snapToWords, textOffset } from './words';

const SETTLE_MS = 160;
const WIDTH = 256;
const EDGE = 8;
const ABOVE_FROM = 150;

interface Found {
  verse: number;
  start: number;
  end: number;
  rect: { top: number; bottom: number; left: number; width: number };
}

function findSelection(root: HTMLElement, textOf: (verse: number) => string | null): Found | null {
  const sel = window.getSelection();
  if (!sel || sel.isCollapsed || sel.rangeCount === 0) return null;
  const range = sel.getRangeAt(0);
  const el = (n: Node) => (n instanceof Element ? n : n.parentElement);
  const verseText = el(range.startContainer)?.closest<HTMLElement>('.verse-text');
  if (!verseText || !root.contains(verseText) || verseText.closest('.page-leaf')) return null;
  if (!verseText.contains(range.endContainer)) return null;
  const line = verseText.closest<HTMLElement>('[data-verse]');
  if (!line) return null;
  const verse = Number(line.dataset.verse);
  const text = textOf(verse);
  if (text === null || verseText.textContent !== text) return null;
  const snapped = snapToWords(
    text,
    textOffset(verseText, range.startContainer, range.startOffset),
    textOffset(verseText, range.endContainer, range.endOffset),
  );
  if (!snapped) return null;
  const r = range.getBoundingClientRect();
  return { verse, ...snapped, rect: { top: r.top, bottom: r.bottom, left: r.left, width: r.width } };
}

export function SelectionMarker({ desk }: { desk: Desk }) {
  const { passage, main } = desk;
  const [found, setFound] = useState<Found | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [height, setHeight] = useState(150);
  const { line } = useToolState();

  useEffect(() => {
    let timer: number | undefined;
    const textOf = (verse: number) => passage.rows.find((r) => r.verse === verse)?.texts[main.id] ?? null;
    const look = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => {
        const root = document.querySelector<HTMLElement>('.ink-surface');
        const next = root ? findSelection(root, textOf) : null;
        setFound(next);
        if (!next) setError(null);
      }, SETTLE_MS);
    };
    document.addEventListener('selectionchange', look);
    window.addEventListener('scroll', look, true);
    window.addEventListener('resize', look);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener('selectionchange', look);
      window.removeEventListener('scroll', look, true);
      window.removeEventListener('resize', look);
    };
  }, [passage.rows, main.id]);

  if (!found || found.rect.bottom < 0 || found.rect.top > window.innerHeight) return null;
  const text = passage.rows.find((r) => r.verse === found.verse)?.texts[main.id] ?? '';
  const quote = text.slice(found.start, found.end);
  const marks = passage.textMarks.filter((m) => m.translationId === main.id && m.verse === found.verse);
  const left = Math.min(Math.max(EDGE, found.rect.left + found.rect.width / 2 - WIDTH / 2), window.innerWidth - EDGE - WIDTH);
  const top =
    found.rect.top > ABOVE_FROM
      ? Math.max(EDGE, found.rect.top - height - EDGE)
      : Math.min(window.innerHeight - height - EDGE, found.rect.bottom + EDGE);

  const choose = async (style: MarkStyle, color: MarkColor | null) => {
    setError(null);
    try {
      const at = {
        book: passage.book,
        chapter: passage.chapter,
        verse: found.verse,
        translationId: main.id,
        start: found.start,
        end: found.end,
      };
      await writeStretch(at, text, style, color, line);
      window.getSelection()?.removeAllRanges();
      setFound(null);
    } catch {
      setError(MARK_FAILED);
    }
    await desk.onRefresh().catch(() => undefined);
  };

  return createPortal(
    <div
      className="selection-marker"
      role="toolbar"
      aria-label={`Marcar o trecho “${quote}”`}
      style={{ left, top, width: WIDTH }}
      ref={(el) => {
        if (el && Math.abs(el.offsetHeight - height) > 1) setHeight(el.offsetHeight);
      }}
      onMouseDown={(e) => e.preventDefault()}
    >
      <div className="sm-head">
        <strong>Marcar trecho</strong>
        <button
          type="button"
          className="icon-button"
          aria-label="Fechar"
          tabIndex={-1}
          onClick={() => {
            window.getSelection()?.removeAllRanges();
            setFound(null);
          }}
        >
          ×
        </button>
      </div>
      <ColorRow
        label="Grifar trecho"
        removeLabel="Remover grifo do trecho"
        kind="highlight"
        current={markOver(marks, 'highlight', found.start, found.end)?.color}
        onChoose={(c) => void choose('highlight', c)}
      />
      <ColorRow
        label="Sublinhar trecho"
        removeLabel="Remover sublinhado do trecho"
        kind="underline"
        current={markOver(marks, 'underline', found.start, found.end)?.color}
        onChoose={(c) => void choose('underline', c)}
      />
      <LineStylePicker />
      {error && (
        <p className="va-error" role="alert">
          {error}
        </p>
      )}
    </div>,
    document.body,
  );
}
