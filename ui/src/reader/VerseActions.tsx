// The verse actions bar: the selected verses' reference, the highlight colours and the actions.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';

import { COLOR_LABEL } from '../annotation/colors';
import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { keepInsideColumn } from './insideColumn';
import { commonColor } from './selection';
import { MARK_COLORS, type MarkColor, type PassageView } from '../bridge/types/reader';

export type ToolTab = 'xref' | 'versions' | 'original';

async function writeClipboard(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // fall back to a hidden field and the copy command
  }
  const field = document.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.opacity = '0';
  document.body.appendChild(field);
  field.select();
  const ok = document.execCommand('copy');
  field.remove();
  if (!ok) throw new Error('copy refused');
}

// The page keeps room below the text for the bar (the reader's bottom padding and the scroll
// padding use --actions-space), so a selected verse and the chapter's footer scroll clear of it.
// The space is set on the root (the scroll padding) and on the bar's desk (its panels' padding).
function keepRoomFor(bar: HTMLElement) {
  const holders = [document.documentElement, bar.parentElement].filter((el): el is HTMLElement => el !== null);
  const update = () => {
    const space = `${Math.ceil(window.innerHeight - bar.getBoundingClientRect().top)}px`;
    for (const el of holders) el.style.setProperty('--actions-space', space);
  };
  update();
  const observer = new ResizeObserver(update);
  observer.observe(bar);
  window.addEventListener('resize', update);
  return () => {
    observer.disconnect();
    window.removeEventListener('resize', update);
    for (const el of holders) el.style.removeProperty('--actions-space');
  };
}

export function VerseActions(props: {
  passage: PassageView;
  verses: number[];
  narrow: boolean;
  onHighlight: (color: MarkColor | null) => Promise<void>;
  onNote: () => void;
  onTool: (tab: ToolTab) => void;
  onClear: () => void;
}) {
  const { passage, verses } = props;
  // The confirmation of the last copy ("João 3:16 (BLIVRE) copiado."), while "Copiado" shows.
  const [copied, setCopied] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const bar = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => keepRoomFor(bar.current!), []);
  useLayoutEffect(() => (props.narrow ? undefined : keepInsideColumn(bar.current!, 720, 16)), [props.narrow]);

  const highlightOf = (v: number) => passage.marks.find((m) => m.verse === v && m.style === 'highlight')?.color ?? null;
  const common = commonColor(verses, highlightOf);
  const canShare = typeof navigator.share === 'function';
  const at = { book: passage.book, chapter: passage.chapter, verses };

  // The selection's reference as the core writes it; the last one stays while the next is asked.
  const versesKey = verses.join(',');
  const reference = useAsync(
    () =>
      call('passageReference', { book: passage.book, chapter: passage.chapter, verses: versesKey.split(',').map(Number) }).then(
        (r) => r.ref,
      ),
    [passage.book, passage.chapter, versesKey],
  );

  // What "Copiar" and "Enviar" hand over: the verses of the main version with their reference
  // and the version's abbreviation.
  const selectionText = async () => {
    const r = await call('selectionText', { ...at, version: passage.columns[0].id });
    if (!r.ok) throw new Error(r.message);
    return r;
  };

  const mark = async (color: MarkColor | null) => {
    setError(null);
    try {
      await props.onHighlight(color);
    } catch {
      setError('Não foi possível salvar a marca.');
    }
  };

  return (
    <div ref={bar} className={`verse-actions ${props.narrow ? 'dock' : 'floating'}`} role="toolbar" aria-label="Ações do versículo">
      <div className="va-head">
        {reference.status === 'ok' ? (
          <strong className="va-ref">{reference.value}</strong>
        ) : (
          <strong className="va-ref-pending">{reference.value}</strong>
        )}
        {verses.length > 1 && <span className="va-count">{verses.length} versículos</span>}
        <button type="button" className="va-close" aria-label="Limpar a seleção" title="Limpar a seleção" onClick={props.onClear}>
          ×
        </button>
      </div>
      <div className="va-colors" role="group" aria-label="Grifar">
        <span className="va-label">Grifar</span>
        {MARK_COLORS.map((c) => (
          <button
            key={c}
            type="button"
            className="va-color"
            data-color={c}
            aria-label={COLOR_LABEL[c]}
            title={COLOR_LABEL[c]}
            aria-pressed={common === c}
            onClick={() => void mark(common === c ? null : c)}
          />
        ))}
        <button type="button" className="va-uncolor" aria-label="Remover grifo" title="Remover grifo" onClick={() => void mark(null)}>
          ⌀
        </button>
      </div>
      <div className="va-buttons">
        <button type="button" className="button" onClick={props.onNote}>
          Nota
        </button>
        <button type="button" className="button" onClick={() => props.onTool('xref')}>
          Referências
        </button>
        <button type="button" className="button" onClick={() => props.onTool('versions')}>
          Comparar
        </button>
        <button type="button" className="button" onClick={() => props.onTool('original')}>
          Palavra
        </button>
        <button
          type="button"
          className="button"
          onClick={async () => {
            setError(null);
            try {
              const selection = await selectionText();
              await writeClipboard(selection.text);
              setCopied(`${selection.reference} (${selection.version}) copiado.`);
              clearTimeout(timer.current);
              timer.current = setTimeout(() => setCopied(null), 1800);
            } catch {
              setError('Não foi possível copiar. Selecione o texto e copie manualmente.');
            }
          }}
        >
          {copied ? 'Copiado' : 'Copiar'}
        </button>
        {canShare && (
          <button
            type="button"
            className="button"
            onClick={async () => {
              setError(null);
              try {
                const shared = await selectionText();
                await navigator.share({ title: shared.reference, text: shared.text });
              } catch (e) {
                if (!(e instanceof DOMException && e.name === 'AbortError')) setError('Não foi possível compartilhar.');
              }
            }}
          >
            Enviar
          </button>
        )}
      </div>
      {error && (
        <p className="va-error" role="alert">
          {error}
        </p>
      )}
      <p className={`toast copy-toast${copied ? ' shown' : ''}`} role="status">
        {copied}
      </p>
    </div>
  );
}
