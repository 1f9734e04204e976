// "Slides": the passage as a presentation for the projector. The core builds the slides; the
// page writes the PPTX and saves it.
import { useState } from 'react';

import { call } from '../bridge/methods';
import type { PassageView } from '../bridge/types/reader';
import { useAsync } from '../common/useAsync';
import { deckSummary } from './deck';
import type { Deck } from '../bridge/types/deck';
import { saveGeneratedFile, type SavedFile } from './saveFile';
import { SavedNotice } from './SavedNotice';
import { writePptx, type SchemeId } from './writePptx';

const PPTX = 'application/vnd.openxmlformats-officedocument.presentationml.presentation';
const FAILED = 'Não foi possível gerar a apresentação.';

const message = (e: unknown) => (e instanceof Error && e.message ? e.message : FAILED);

export function SlidesTab({ passage, outline }: { passage: PassageView; outline: string | null }) {
  const noteCount = passage.notes.length;
  const [scheme, setScheme] = useState<SchemeId>('light');
  const [withOutline, setWithOutline] = useState(true);
  // Checked while the passage has notes (a note written later counts too).
  const [withNotes, setWithNotes] = useState(true);
  const [building, setBuilding] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<SavedFile | null>(null);

  const useOutline = withOutline && !!outline;
  const useNotes = withNotes && noteCount > 0;
  const built = useAsync(
    () => call('create.buildDeck', passage, { outline: useOutline ? outline : null, includeNotes: useNotes }),
    [passage, outline, useOutline, useNotes],
  );
  const deck: Deck | null = built.value ?? null;
  const shownError = error ?? (built.status === 'error' ? message(built.error) : null);

  const download = async () => {
    if (!deck) return;
    setBuilding(true);
    setError(null);
    setSaved(null);
    try {
      const [bytes, name] = await Promise.all([writePptx(deck, scheme), call('create.deckFileName', deck.title)]);
      setSaved(await saveGeneratedFile(name, bytes, PPTX));
    } catch (e) {
      setError(message(e));
    } finally {
      setBuilding(false);
    }
  };

  return (
    <div className="create-panel">
      <p className="create-caption">Apresentação · {passage.title}</p>
      <p className="create-summary">{deck ? deckSummary(deck) : ' '}</p>
      <div className="create-chips" role="group" aria-label="Tema da apresentação">
        {(
          [
            ['light', 'Fundo claro'],
            ['dark', 'Fundo escuro (projeção)'],
          ] as [SchemeId, string][]
        ).map(([id, label]) => (
          <button key={id} type="button" className="chip" aria-pressed={scheme === id} onClick={() => setScheme(id)}>
            {label}
          </button>
        ))}
      </div>
      <label className="create-check">
        <input type="checkbox" checked={useOutline} disabled={!outline} onChange={(e) => setWithOutline(e.target.checked)} />
        Incluir o esboço{!outline && ' (escreva ou gere no modo Esboço)'}
      </label>
      <label className="create-check">
        <input type="checkbox" checked={useNotes} disabled={noteCount === 0} onChange={(e) => setWithNotes(e.target.checked)} />
        Incluir as notas da passagem ({noteCount})
      </label>
      <button type="button" className="button primary create-action" disabled={building || !deck} onClick={() => void download()}>
        {building ? 'Montando…' : 'Baixar apresentação (.pptx)'}
      </button>
      <p className="create-hint">Abre no PowerPoint, no Google Apresentações e no LibreOffice Impress.</p>
      {shownError && (
        <p className="create-error" role="alert">
          {shownError}
        </p>
      )}
      {saved && <SavedNotice saved={saved} downloaded="Apresentação baixada." />}
    </div>
  );
}
