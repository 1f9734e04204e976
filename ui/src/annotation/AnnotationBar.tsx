// "Ferramentas de anotação": the floating toolbar at the bottom of the window while annotating,
// with the tool options row above it (pen widths, underline styles, stickers, the selection
// bar), and the mode's keys.
import { useEffect, useLayoutEffect, useRef } from 'react';
import { createPortal } from 'react-dom';

import { keepInsideColumn } from '../reader/insideColumn';
import type { Desk } from '../reader/useDesk';
import { COLORS, PEN_WIDTHS, STICKERS } from './colors';
import type { Box, Drawn } from './ink';
import { LineStylePicker } from './LineStylePicker';
import { stickerPath } from './stickers';
import { annotationTools, TOOLS, type Tool } from './toolState';
import { useToNote } from './useToNote';
import { inTextField } from './useUndoKeys';

// Escape leaves the mode (undo and redo keys work in the whole reader, useUndoKeys).
function useModeKeys(desk: Desk) {
  const ann = desk.annotation;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (inTextField(document.activeElement) || e.key !== 'Escape') return;
      ann.setActive(false);
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [ann]);
}

function SelectionBar({ desk, drawn }: { desk: Desk; drawn: Drawn[] }) {
  const ann = desk.annotation;
  const toNote = useToNote(desk, drawn);
  const n = ann.selection.strokes.size + ann.selection.marks.size;
  return (
    <div className="tool-options selection-bar" role="group" aria-label="Seleção">
      <span className="selection-count" aria-live="polite">
        {n === 0 ? 'Arraste sobre as anotações ou toque numa' : `${n} ${n === 1 ? 'selecionada' : 'selecionadas'}`}
      </span>
      <button type="button" className="button" disabled={n === 0 || toNote.busy} onClick={() => void toNote.run()}>
        {toNote.busy ? 'Criando…' : 'Virar nota'}
      </button>
      <button
        type="button"
        className="button"
        disabled={n === 0}
        onClick={() => {
          ann.remove(
            drawn.filter((d) => ann.selection.strokes.has(d.stroke.id)).map((d) => d.stroke),
            ann.marks.filter((m) => ann.selection.marks.has(m.id)),
          );
          ann.clearSelection();
        }}
      >
        Excluir
      </button>
      <button
        type="button"
        className="button"
        onClick={() => ann.select({ strokes: new Set(drawn.map((d) => d.stroke.id)), marks: new Set(ann.marks.map((m) => m.id)) })}
      >
        Tudo
      </button>
      <button type="button" className="button" disabled={n === 0} onClick={ann.clearSelection}>
        Limpar seleção
      </button>
      {toNote.notice && (
        <p className="ann-notice" role="status">
          {toNote.notice}
        </p>
      )}
    </div>
  );
}

function Options({ desk, drawn }: { desk: Desk; drawn: Drawn[] }) {
  const { tools } = desk.annotation;
  if (tools.tool === 'pen')
    return (
      <div className="tool-options" role="group" aria-label="Espessura da caneta">
        <span className="color-row-label">Espessura da caneta</span>
        {PEN_WIDTHS.map(([w, label], i) => (
          <button
            key={w}
            type="button"
            className="chip small"
            aria-pressed={tools.widthIdx === i}
            onClick={() => annotationTools.update({ widthIdx: i })}
          >
            {label}
          </button>
        ))}
      </div>
    );
  if (tools.tool === 'underline') return <LineStylePicker />;
  if (tools.tool === 'sticker')
    return (
      <div className="tool-options" role="group" aria-label="Adesivo">
        <span className="color-row-label">Adesivo</span>
        {STICKERS.map(([k, label]) => (
          <button
            key={k}
            type="button"
            className="chip small sticker-choice"
            aria-pressed={tools.sticker === k}
            aria-label={label}
            title={label}
            onClick={() => annotationTools.update({ sticker: k })}
          >
            <svg viewBox="-0.6 -0.6 1.2 1.2" width="18" height="18" aria-hidden="true">
              <path d={stickerPath(k)} stroke="currentColor" strokeWidth={2} vectorEffect="non-scaling-stroke" fill="none" />
            </svg>
          </button>
        ))}
      </div>
    );
  if (tools.tool === 'select') return <SelectionBar desk={desk} drawn={drawn} />;
  return null;
}

const TOOL_ICON: Record<Tool, string> = {
  pen: 'M4 20l4-1 11-11-3-3L5 16l-1 4z',
  highlight: 'M5 19h14M7 15l8-8 3 3-8 8H7z',
  underline: 'M7 4v7a5 5 0 0 0 10 0V4M5 20h14',
  eraser: 'M4 16l8-8 6 6-5 5H8zM12 19h8',
  sticker: 'M12 3l2.5 6.5L21 12l-6.5 2.5L12 21l-2.5-6.5L3 12l6.5-2.5z',
  select: 'M4 4h5M15 4h5v5M20 15v5h-5M9 20H4v-5M4 9V4',
};

// The bar is drawn over the page, in a landmark of its own so that it is found with the rest.
function annotationDock(): HTMLElement {
  let dock = document.getElementById('annotation-dock');
  if (!dock) {
    dock = document.createElement('aside');
    dock.id = 'annotation-dock';
    dock.setAttribute('aria-label', 'Anotação');
    document.body.append(dock);
  }
  return dock;
}

export function AnnotationBar({ desk, drawn }: { desk: Desk; drawn: Drawn[]; boxes: Map<number, Box> }) {
  const ann = desk.annotation;
  const { tools } = ann;
  useModeKeys(desk);
  const bar = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => (desk.wide ? keepInsideColumn(bar.current!, 980, 8) : undefined), [desk.wide]);
  const choose = (tool: Tool) => {
    if (tool !== 'select') ann.clearSelection();
    annotationTools.update({ tool });
  };
  return createPortal(
    <div ref={bar} className="annotation-bar" role="toolbar" aria-label="Ferramentas de anotação">
      <Options desk={desk} drawn={drawn} />
      {ann.notice && (
        <p className="ann-notice" role="alert">
          {ann.notice}
        </p>
      )}
      <div className="annotation-main">
        <div className="ann-group" role="group" aria-label="Ferramenta">
          {TOOLS.map(([id, label]) => (
            <button key={id} type="button" className="ann-tool" aria-pressed={tools.tool === id} title={label} onClick={() => choose(id)}>
              <svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true">
                <path d={TOOL_ICON[id]} fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinejoin="round" strokeLinecap="round" />
              </svg>
              <span>{label}</span>
            </button>
          ))}
        </div>
        <div className="ann-group" role="group" aria-label="Cor">
          {COLORS.map(([c, label]) => (
            <button
              key={c}
              type="button"
              className="color-dot ink"
              data-color={c}
              aria-label={label}
              title={label}
              aria-pressed={tools.color === c}
              onClick={() => annotationTools.update({ color: c })}
            />
          ))}
        </div>
        <div className="ann-group">
          <button type="button" className="button" disabled={!ann.canUndo} onClick={ann.undo}>
            Desfazer
          </button>
          <button type="button" className="button" disabled={!ann.canRedo} onClick={ann.redo}>
            Refazer
          </button>
          <label className="ann-check">
            <input type="checkbox" checked={tools.penOnly} onChange={(e) => annotationTools.update({ penOnly: e.target.checked })} />
            Só caneta
          </label>
          <button type="button" className="button primary" onClick={() => ann.setActive(false)}>
            Sair do modo Anotações
          </button>
        </div>
      </div>
    </div>,
    annotationDock(),
  );
}
