// The server voices card of the "Áudio" tab: the server's state, one card per preset and cloned
// voice with a sample, the passage generated with the chosen voice and played here, and the way
// into the cloning dialog.
import { useCallback, useEffect, useRef, useState } from 'react';

import { messageOf } from '../common/useAsync';
import {
  isCloned,
  listServerVoices,
  sampleSentence,
  serverVoiceStatus,
  synthesize,
  type GeneratedAudio,
  type ServerVoiceStatus,
} from '../listen/serverVoices';
import type { ClonedVoice, ServerPreset, ServerVoiceLists } from '../bridge/types/voices';
import { CloneVoiceDialog } from './CloneVoiceDialog';
import { WaveStrip } from './WaveStrip';

type Voice = ServerPreset | ClonedVoice;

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
  const [answered, setAnswered] = useState<{ language: string; status: ServerVoiceStatus } | null>(null);
  const [lists, setLists] = useState<ServerVoiceLists>({ presets: [], cloned: [] });
  const [selected, setSelected] = useState<string | null>(null);
  const [sample, setSample] = useState<{ id: string; error?: string } | null>(null);
  const [generated, setGenerated] = useState<{ audio: GeneratedAudio; voice: string } | null>(null);
  const [playing, setPlaying] = useState(false);
  const [progress, setProgress] = useState(0);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [dialog, setDialog] = useState(false);
  const player = useRef<HTMLAudioElement>(null);
  const samplePlayer = useRef<{ audio: HTMLAudioElement; release: () => void } | null>(null);

  const voices: Voice[] = [...lists.presets, ...lists.cloned];
  const voice = voices.find((v) => v.id === selected) ?? null;

  // The selection is kept when still offered (or the one asked for), else the first preset, else
  // the first cloned voice.
  const applyLists = useCallback((next: ServerVoiceLists, prefer?: string) => {
    setLists(next);
    setSelected((current) => {
      const all: Voice[] = [...next.presets, ...next.cloned];
      for (const id of [prefer, current]) if (id && all.some((v) => v.id === id)) return id;
      return next.presets[0]?.id ?? next.cloned[0]?.id ?? null;
    });
  }, []);

  useEffect(() => {
    let live = true;
    void serverVoiceStatus().then((status) => live && setAnswered({ language, status }));
    void listServerVoices(language).then((next) => live && applyLists(next));
    return () => {
      live = false;
    };
  }, [language, applyLists]);
  // "Conectando…" again until the server answers for this language.
  const status = answered?.language === language ? answered.status : null;

  const stopSample = () => {
    samplePlayer.current?.audio.pause();
    samplePlayer.current?.release();
    samplePlayer.current = null;
    setSample(null);
  };

  const discardGenerated = useCallback(() => {
    player.current?.pause();
    setGenerated((g) => {
      g?.audio.release();
      return null;
    });
    setPlaying(false);
    setProgress(0);
  }, []);

  // A new language discards the generated audio; leaving the tab releases everything.
  useEffect(() => discardGenerated, [language, discardGenerated]);
  useEffect(
    () => () => {
      samplePlayer.current?.audio.pause();
      samplePlayer.current?.release();
    },
    [],
  );

  const choose = (id: string) => {
    if (id === selected) return;
    setSelected(id);
    discardGenerated();
    setError(null);
  };

  const playSample = async (v: Voice) => {
    const wasPlaying = sample?.id === v.id && !sample.error;
    stopSample();
    if (wasPlaying) return;
    setSample({ id: v.id });
    try {
      const audio = await synthesize({ text: sampleSentence(language), voice: v.id, language });
      const element = new Audio(audio.url);
      const done = () => {
        audio.release();
        if (samplePlayer.current?.audio === element) samplePlayer.current = null;
        setSample((s) => (s?.id === v.id ? null : s));
      };
      element.onended = done;
      element.onerror = done;
      samplePlayer.current = { audio: element, release: audio.release };
      await element.play();
    } catch (e) {
      samplePlayer.current?.release();
      samplePlayer.current = null;
      setSample({ id: v.id, error: messageOf(e, 'Não foi possível tocar a amostra.') });
    }
  };

  const generate = async () => {
    if (!voice || !text.trim()) return;
    discardGenerated();
    stopSample();
    setBusy(true);
    setError(null);
    try {
      const audio = await synthesize({ text, voice: voice.id, language });
      setGenerated({ audio, voice: voice.id });
    } catch (e) {
      setError(messageOf(e, 'Erro ao gerar áudio no servidor.'));
    } finally {
      setBusy(false);
    }
  };

  // The element takes new audio once React has put its address in place.
  useEffect(() => {
    const element = player.current;
    if (!generated || !element) return;
    element.currentTime = 0;
    element.play().catch(() => setError('Erro ao reproduzir o áudio do servidor.'));
  }, [generated]);

  const toggle = () => {
    const element = player.current;
    if (!element) return;
    if (element.paused) element.play().catch(() => setError('Erro ao reproduzir o áudio do servidor.'));
    else element.pause();
  };

  const closeDialog = (cloned: ClonedVoice | null) => {
    setDialog(false);
    if (cloned) {
      discardGenerated();
      setLists((l) => ({ ...l, cloned: [cloned, ...l.cloned.filter((c) => c.id !== cloned.id)] }));
      setSelected(cloned.id);
    }
    void listServerVoices(language).then((next) => applyLists(next, cloned?.id));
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
              const sampling = sample?.id === v.id && !sample.error;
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
                    onClick={() => void playSample(v)}
                  >
                    Amostra
                  </button>
                  {sample?.id === v.id && sample.error && (
                    <p className="create-error" role="alert">
                      {sample.error}
                    </p>
                  )}
                </div>
              );
            })}
          </div>
          <div className="create-buttons">
            <button
              type="button"
              className="button primary voice-generate"
              disabled={busy || !voice || !text.trim()}
              onClick={() => void generate()}
            >
              {mainLabel}
            </button>
            <button type="button" className="button" title="Clonar nova voz ou gerenciar vozes salvas" onClick={() => setDialog(true)}>
              {lists.cloned.length ? 'Gerenciar' : 'Clonar Voz'}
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
      {generated && (
        <div className="voice-player">
          <audio
            ref={player}
            className="voice-generated"
            src={generated.audio.url}
            onPlay={() => setPlaying(true)}
            onPause={() => setPlaying(false)}
            onEnded={() => setPlaying(false)}
            onTimeUpdate={(e) => {
              const a = e.currentTarget;
              setProgress(a.duration > 0 ? a.currentTime / a.duration : 0);
            }}
            onError={() => setError('Erro ao reproduzir o áudio do servidor.')}
          />
          <WaveStrip seed={`${generated.voice}|${passageSeed}`} bars={48} progress={progress} className="wide" />
          <div className="create-buttons">
            <button type="button" className="button" onClick={toggle}>
              {playing ? 'Pausar' : 'Continuar'}
            </button>
            <button type="button" className="button" title="Gerar áudio novamente" disabled={busy} onClick={() => void generate()}>
              Gerar de novo
            </button>
          </div>
        </div>
      )}
      {dialog && <CloneVoiceDialog onClose={closeDialog} />}
    </section>
  );
}
