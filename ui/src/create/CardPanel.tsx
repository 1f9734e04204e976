// The verse card panel: colour, format, a live preview drawn on a canvas, and saving or sharing
// the PNG. Used by the "Imagem" tab and by the dialogs that share one verse.
import { useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { qtAvailable } from '../bridge/qtTransport';
import { useAsync } from '../common/useAsync';
import { CARD_FORMATS, CARD_THEMES, type CardFormat, type CardRequest } from './card';
import { CardError, encodePng, loadCardFonts, renderCard } from './drawCard';
import { saveGeneratedFile, type SavedFile } from './saveFile';
import { SavedNotice } from './SavedNotice';

type Outcome = { kind: 'saved'; file: SavedFile } | { kind: 'shared' };

const errorText = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

// Shares the picture where the platform shares files; else (and always on the desktop) saves it.
async function shareOrSave(blob: Blob, name: string, title: string): Promise<Outcome | null> {
  const file = typeof File !== 'undefined' ? new File([blob], name, { type: 'image/png' }) : null;
  if (!qtAvailable() && file && navigator.canShare?.({ files: [file] })) {
    try {
      await navigator.share({ files: [file], title });
      return { kind: 'shared' };
    } catch (e) {
      if (e instanceof DOMException && e.name === 'AbortError') return null;
    }
  }
  return { kind: 'saved', file: await saveGeneratedFile(name, blob, 'image/png') };
}

export function CardPanel({ text, reference: asked, versionLabel, rtl, cuts }: Omit<CardRequest, 'format'>) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [theme, setTheme] = useState(CARD_THEMES[0].id);
  const [format, setFormat] = useState<CardFormat>('portrait');
  const [busy, setBusy] = useState(false);
  // What was drawn, acted on or went wrong, each for the card it belongs to: a change of the
  // card leaves them behind.
  const key = JSON.stringify([format, text, asked, versionLabel, rtl, theme, cuts]);
  const drawing = useAsync(
    async (signal) => {
      const request: CardRequest = { format, text, reference: asked, versionLabel, rtl, cuts };
      try {
        await loadCardFonts(request);
        if (signal.aborted || !canvas.current) return null;
        const layout = renderCard(canvas.current, request, theme);
        return { truncated: layout.verse.truncated, reference: layout.reference, error: null };
      } catch (e) {
        const message = e instanceof CardError ? e.message : errorText(e, 'Não foi possível desenhar a imagem.');
        return { truncated: false, reference: asked, error: message };
      }
    },
    [key],
  );
  const drawn = drawing.status === 'ok' ? drawing.value : null;
  const [result, setResult] = useState<{ key: string; outcome: Outcome | null; error: string | null } | null>(null);
  const ready = !!drawn && !drawn.error;
  const truncated = !!drawn?.truncated;
  const outcome = result?.key === key ? result.outcome : null;
  const error = drawn?.error ? drawn.error : result?.key === key ? result.error : null;
  // The verses the card really shows, once drawn.
  const reference = drawn ? drawn.reference : asked;

  const act = async (share: boolean) => {
    if (!canvas.current) return;
    setBusy(true);
    setResult(null);
    try {
      const blob = await encodePng(canvas.current);
      const name = await call('create.cardFileName', reference, versionLabel ?? null);
      const title = versionLabel ? `${reference} · ${versionLabel}` : reference;
      const outcome = share
        ? await shareOrSave(blob, name, title)
        : ({ kind: 'saved', file: await saveGeneratedFile(name, blob, 'image/png') } as const);
      setResult({ key, outcome, error: null });
    } catch (e) {
      setResult({ key, outcome: null, error: errorText(e, 'Não foi possível compartilhar a imagem.') });
    } finally {
      setBusy(false);
    }
  };

  const formatInfo = CARD_FORMATS.find((f) => f.id === format)!;
  return (
    <div className="card-panel">
      <div className="card-themes" role="group" aria-label="Cor do cartão">
        {CARD_THEMES.map((t) => (
          <button key={t.id} type="button" className="card-theme" aria-pressed={t.id === theme} onClick={() => setTheme(t.id)}>
            <span className="card-swatch" aria-hidden="true" style={{ background: `linear-gradient(180deg, ${t.colors.join(', ')})` }} />
            {t.label}
          </button>
        ))}
      </div>
      <div className="create-chips" role="group" aria-label="Formato do cartão">
        {CARD_FORMATS.map((f) => (
          <button key={f.id} type="button" className="chip" aria-pressed={f.id === format} onClick={() => setFormat(f.id)}>
            {f.label}
          </button>
        ))}
      </div>
      <div className="card-preview" style={{ aspectRatio: `${formatInfo.width} / ${formatInfo.height}` }}>
        <canvas ref={canvas} role="img" aria-label={`Cartão de ${reference}`} width={formatInfo.width} height={formatInfo.height} />
        {!drawn && (
          <p className="card-drawing" role="status">
            Desenhando…
          </p>
        )}
      </div>
      {truncated && (
        <p className="create-hint">O texto é longo e foi abreviado no cartão. Escolha menos versículos para ele caber inteiro.</p>
      )}
      <div className="create-buttons">
        <button type="button" className="button" disabled={!ready || busy} onClick={() => void act(true)}>
          Compartilhar
        </button>
        <button type="button" className="button primary" disabled={!ready || busy} onClick={() => void act(false)}>
          Baixar PNG
        </button>
      </div>
      {error && (
        <p className="create-error" role="alert">
          {error}
        </p>
      )}
      {outcome?.kind === 'shared' && (
        <p className="create-status" role="status">
          Imagem compartilhada.
        </p>
      )}
      {outcome?.kind === 'saved' && <SavedNotice saved={outcome.file} downloaded="Imagem baixada." />}
    </div>
  );
}
