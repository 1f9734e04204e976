// "Áudio": the passage read aloud by the device's voice, by the server's voices (presets or the
// user's cloned voice) or sent to Voicebox on this computer, in one of the four languages the voices speak. The text
// is the chosen version's verses as the core joins them for narration; a version the reader does
// not show is read for the passage first.
import { useState } from 'react';

import { call } from '../bridge/methods';
import type { Column, PassageView } from '../bridge/types/reader';
import { useAsync } from '../common/useAsync';
import { AUDIO_LANGUAGES, audioVersion, startLanguage, versionsOf } from './audioVersion';
import { ListenPlayer } from '../listen/ListenPlayer';
import { useNarrationState } from '../listen/narration';
import { ServerVoicesCard } from './ServerVoicesCard';
import { VoiceboxCard } from './VoiceboxCard';

interface Read {
  source: PassageView | null;
  text: string;
  rows: number;
  firstVerse: number;
}

export function AudioTab({ passage, main }: { passage: PassageView; main: Column }) {
  const [language, setLanguage] = useState(() => startLanguage(main));
  const [choice, setChoice] = useState<string | null>(null);
  const version = audioVersion(passage.available, language, main, choice);
  const versions = versionsOf(passage.available, language);
  const shown = passage.columns.some((c) => c.id === version.id);
  const { supported } = useNarrationState();

  const read = useAsync(async (): Promise<Read> => {
    try {
      let source = passage;
      if (!passage.columns.some((c) => c.id === version.id)) {
        const loaded = await call('getPassage', { ref: passage.reference, version: version.id, parallel: [] });
        if (!loaded.ok) throw new Error(loaded.message);
        source = loaded;
      }
      const text = await call('narration.text', { passage: source, version: version.id });
      return { source, text, rows: source.rows.length, firstVerse: source.rows[0]?.verse ?? 0 };
    } catch {
      return { source: null, text: '', rows: 0, firstVerse: 0 };
    }
  }, [passage, version.id]);
  const current = read.status === 'ok' ? read.value : null;

  const chooseLanguage = (code: string) => {
    setLanguage(code);
    setChoice(null);
  };

  return (
    <div className="create-panel audio-tab">
      <p className="create-caption">Áudio · {passage.title}</p>
      <div className="create-chips" role="radiogroup" aria-label="Idioma do áudio">
        {AUDIO_LANGUAGES.map(([code, name]) => (
          <button
            key={code}
            type="button"
            role="radio"
            className="chip"
            aria-checked={language === code}
            disabled={!versionsOf(passage.available, code).length}
            onClick={() => chooseLanguage(code)}
          >
            {name}
          </button>
        ))}
      </div>
      {versions.length > 1 && (
        <label className="audio-version">
          Versão:{' '}
          <select value={version.id} onChange={(e) => setChoice(e.target.value)}>
            {versions.map((v) => (
              <option key={v.id} value={v.id}>
                {v.label} — {v.name}
              </option>
            ))}
          </select>
        </label>
      )}
      {!shown && !current && (
        <p className="create-status" role="status">
          Carregando texto…
        </p>
      )}
      {supported ? (
        <>
          <p className="create-empty">
            Lê a passagem em voz alta com a voz do seu aparelho: funciona sem internet e sem instalar nada. A qualidade depende das vozes
            instaladas no sistema.
          </p>
          {current?.source && (
            <ListenPlayer request={{ passage: current.source, version: version.id }} lang={version.lang} unit="verse" block />
          )}
        </>
      ) : (
        <p className="create-empty">
          Este navegador não tem voz de leitura. No app de desktop e no Android a leitura usa a voz do aparelho.
        </p>
      )}
      <ServerVoicesCard
        language={language}
        text={current?.text ?? ''}
        passageSeed={`${version.id}|${current?.firstVerse ?? 0}|${current?.rows ?? 0}`}
      />
      <VoiceboxCard text={current?.text ?? ''} />
    </div>
  );
}
