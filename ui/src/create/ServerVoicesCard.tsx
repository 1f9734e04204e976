// The server voices card of the "Áudio" tab: the server's state, one card per preset and cloned
// voice with a sample, the passage generated with the chosen voice and played here, and the way
// into the cloning dialog. The lists, the samples and the generated passage are hooks of their
// own; the card lays them out.
import { useState } from 'react';

import { isCloned } from '../listen/serverVoices';
import type { ClonedVoice } from '../bridge/types/voices';
import { CloneVoiceDialog } from './CloneVoiceDialog';
import { useGeneratedPassage } from './useGeneratedPassage';
import { useServerVoiceLists, type Voice } from './useServerVoiceLists';
import { useVoiceSample } from './useVoiceSample';
import { WaveStrip } from './WaveStrip';

function voiceLine(v: Voice): string {
  if (isCloned(v)) return 'Minha voz clonada';
  return `${v.gender === 'female' ? 'Feminina' : 'Masculina'} · ${v.description}`;
}

interface Props {
  language: string;
  // The passage as it is read aloud; empty while it loads or when the passage has no text.
  text: string;
  // Seeds the generated audio's wave strip: "<version id>|<first verse>|<number of rows>".
  passageSeed: string;
}

export function ServerVoicesCard({ language, text, passageSeed }: Props) {
  const { status, voices, cloned, selected, voice, select, reload } = useServerVoiceLists(language);
  const sample = useVoiceSample(language);
  const generated = useGeneratedPassage(language);
  const [dialog, setDialog] = useState(false);
  const { busy, error } = generated;

  const choose = (id: string) => {
    if (id === selected) return;
    select(id);
    generated.discard();
    generated.clearError();
  };
  const generate = () => {
    if (!voice || !text.trim()) return;
    sample.stop();
    void generated.generate(voice.id, text);
  };
  const closeDialog = (made: ClonedVoice | null) => {
    setDialog(false);
    if (made) generated.discard();
    reload(made);
  };

  const badge = status === null ? 'Conectando…' : status.available ? `Servidor Ativo (${status.engine || 'XTTS-v2'})` : 'Serviço offline';
  const mainLabel = busy
    ? 'Gerando áudio no servidor…'
    : voice && isCloned(voice)
      ? 'Ouvir com Minha Voz Clonada'
      : `Ouvir com ${voice?.name || 'Voz do Servidor'}`;

  return (
    <section className="voice-card" aria-labelledby="server-voices-title">
      <header className="voice-card-head">
        <h3 id="server-voices-title">Vozes do Servidor (Multilíngue &amp; Clonagem)</h3>
        <span className={`voice-badge${status?.available ? ' on' : ''}`}>{badge}</span>
      </header>
      <p className="create-hint">Ouça a leitura narrada pelo servidor do Kalamo com vozes integradas do idioma ou com a sua voz clonada.</p>
      {voices.length ? (
        <>
          <div className="voice-grid" role="radiogroup" aria-label="Voz para narração">
            {voices.map((v) => {
              const isSelected = v.id === selected;
              const sampling = sample.playing(v.id);
              return (
                <div key={v.id} className={`voice-option${isSelected ? ' selected' : ''}`}>
                  <button type="button" role="radio" aria-checked={isSelected} className="voice-choice" onClick={() => choose(v.id)}>
                    <span className="voice-name">
                      {v.name}
                      {isSelected && <span aria-hidden="true"> ✓</span>}
                    </span>
                    <span className="voice-line">{voiceLine(v)}</span>
                    <WaveStrip seed={v.id} bars={24} progress={sampling ? 1 : isSelected ? 0.35 : 0} />
                  </button>
                  <button
                    type="button"
                    className="button voice-sample"
                    aria-label={`Ouvir amostra de ${v.name}`}
                    aria-pressed={sampling}
                    onClick={() => void sample.play(v.id)}
                  >
                    Amostra
                  </button>
                  {sample.error(v.id) && (
                    <p className="create-error" role="alert">
                      {sample.error(v.id)}
                    </p>
                  )}
                </div>
              );
            })}
          </div>
          <div className="create-buttons">
            <button type="button" className="button primary voice-generate" disabled={busy || !voice || !text.trim()} onClick={generate}>
              {mainLabel}
            </button>
            <button type="button" className="button" title="Clonar nova voz ou gerenciar vozes salvas" onClick={() => setDialog(true)}>
              {cloned.length ? 'Gerenciar' : 'Clonar Voz'}
            </button>
          </div>
        </>
      ) : (
        <div className="voice-empty">
          <p className="create-empty">Conecte ao servidor para usar as vozes multilíngues ou clonar a sua voz.</p>
          <button type="button" className="button" onClick={() => setDialog(true)}>
            Cadastrar / Clonar Minha Voz
          </button>
        </div>
      )}
      {error && (
        <p className="create-error" role="alert">
          {error}
        </p>
      )}
      {generated.voice !== null && (
        <div className="voice-player">
          <audio {...generated.element} className="voice-generated" />
          <WaveStrip seed={`${generated.voice}|${passageSeed}`} bars={48} progress={generated.progress} className="wide" />
          <div className="create-buttons">
            <button type="button" className="button" onClick={generated.toggle}>
              {generated.playing ? 'Pausar' : 'Continuar'}
            </button>
            <button type="button" className="button" title="Gerar áudio novamente" disabled={busy} onClick={generate}>
              Gerar de novo
            </button>
          </div>
        </div>
      )}
      {dialog && <CloneVoiceDialog onClose={closeDialog} />}
    </section>
  );
}
