// "Clonar Voz do Usuário": a voice sample recorded with the microphone or chosen from a file,
// sent to the server under a profile name, and the list of the voices already saved there.
import { useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { messageOf } from '../common/useAsync';
import { cloneVoice, deleteVoiceProfile, listVoiceProfiles } from '../listen/serverVoices';
import type { ClonedVoice } from '../bridge/types/voices';
import { NotesDialog } from '../notes/Dialog';
import { CLONE_READINGS, SAMPLE_LANGUAGES, type SampleLanguage } from './cloneReading';

function recorderType(): string | undefined {
  if (typeof MediaRecorder === 'undefined') return undefined;
  for (const type of ['audio/webm;codecs=opus', 'audio/mp4']) if (MediaRecorder.isTypeSupported(type)) return type;
  return undefined;
}

function base64Of(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve((reader.result as string).replace(/^data:[^,]*,/, ''));
    reader.onerror = () => reject(reader.error ?? new Error('Erro ao ler a amostra.'));
    reader.readAsDataURL(blob);
  });
}

const clock = (seconds: number) => `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;

interface Sample {
  blob: Blob;
  url: string;
}

export function CloneVoiceDialog({ onClose }: { onClose: (cloned: ClonedVoice | null) => void }) {
  const [signedIn, setSignedIn] = useState<boolean | null>(null);
  const [mode, setMode] = useState<'mic' | 'upload'>('mic');
  const [language, setLanguage] = useState<SampleLanguage>('pt');
  const [recording, setRecording] = useState(false);
  const [seconds, setSeconds] = useState(0);
  const [sample, setSample] = useState<Sample | null>(null);
  const [name, setName] = useState('Minha Voz');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ ok: boolean; text: string } | null>(null);
  const [profiles, setProfiles] = useState<ClonedVoice[]>([]);
  const [lastCloned, setLastCloned] = useState<ClonedVoice | null>(null);
  const recorder = useRef<{ recorder: MediaRecorder; stream: MediaStream; timer: number } | null>(null);
  const sampleRef = useRef<Sample | null>(null);

  useEffect(() => {
    let live = true;
    call('cloud.session')
      .then(async (session) => {
        if (!live) return;
        setSignedIn(!!session);
        if (session) {
          const list = await listVoiceProfiles().catch((e: unknown) => {
            if (live) setMessage({ ok: false, text: messageOf(e, 'Falha ao buscar vozes no servidor.') });
            return [];
          });
          if (live) setProfiles(list);
        }
      })
      .catch(() => live && setSignedIn(false));
    return () => {
      live = false;
    };
  }, []);

  const replaceSample = (next: Sample | null) => {
    if (sampleRef.current) URL.revokeObjectURL(sampleRef.current.url);
    sampleRef.current = next;
    setSample(next);
  };

  const releaseMicrophone = () => {
    const r = recorder.current;
    if (!r) return;
    window.clearInterval(r.timer);
    r.stream.getTracks().forEach((t) => t.stop());
    recorder.current = null;
  };

  // Closing the view releases the microphone and the preview.
  useEffect(
    () => () => {
      const r = recorder.current;
      if (r) {
        r.recorder.onstop = null;
        if (r.recorder.state !== 'inactive') r.recorder.stop();
      }
      releaseMicrophone();
      if (sampleRef.current) URL.revokeObjectURL(sampleRef.current.url);
    },
    [],
  );

  const startRecording = async () => {
    setMessage(null);
    try {
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      const type = recorderType();
      const media = type ? new MediaRecorder(stream, { mimeType: type }) : new MediaRecorder(stream);
      const parts: Blob[] = [];
      media.ondataavailable = (e) => e.data.size && parts.push(e.data);
      media.onstop = () => {
        releaseMicrophone();
        setRecording(false);
        const blob = new Blob(parts, { type: media.mimeType || 'audio/wav' });
        replaceSample({ blob, url: URL.createObjectURL(blob) });
      };
      const started = Date.now();
      setSeconds(0);
      const timer = window.setInterval(() => setSeconds(Math.floor((Date.now() - started) / 1000)), 250);
      recorder.current = { recorder: media, stream, timer };
      media.start(250);
      setRecording(true);
    } catch {
      releaseMicrophone();
      setRecording(false);
      setMessage({ ok: false, text: 'Permissão para microfone negada ou microfone indisponível.' });
    }
  };

  const stopRecording = () => {
    const r = recorder.current;
    if (r && r.recorder.state !== 'inactive') r.recorder.stop();
  };

  const chooseFile = (file: File | undefined) => {
    if (!file) return;
    setMessage(null);
    replaceSample({ blob: file, url: URL.createObjectURL(file) });
  };

  const save = async () => {
    if (!signedIn)
      return setMessage({ ok: false, text: 'Você precisa estar conectado à sua conta do Kalamo para salvar a voz no servidor.' });
    if (!sample) return setMessage({ ok: false, text: 'Grave ou envie um áudio com a sua voz antes de salvar.' });
    if (!name.trim()) return setMessage({ ok: false, text: 'Dê um nome para a sua voz.' });
    setBusy(true);
    setMessage(null);
    try {
      const profile = await cloneVoice({ name: name.trim(), audioBase64: await base64Of(sample.blob), language });
      setProfiles((list) => [profile, ...list.filter((p) => p.id !== profile.id)]);
      setLastCloned(profile);
      setMessage({ ok: true, text: `Voz "${profile.name}" clonada e cadastrada no servidor com sucesso!` });
      replaceSample(null);
    } catch (e) {
      setMessage({ ok: false, text: messageOf(e, 'Erro ao salvar a voz no servidor.') });
    } finally {
      setBusy(false);
    }
  };

  const remove = async (id: string) => {
    setMessage(null);
    try {
      await deleteVoiceProfile(id);
      setProfiles((list) => list.filter((p) => p.id !== id));
      setLastCloned((c) => (c?.id === id ? null : c));
    } catch (e) {
      setMessage({ ok: false, text: messageOf(e, 'Erro ao excluir voz.') });
    }
  };

  const reading = CLONE_READINGS[language];

  return (
    <NotesDialog
      title="Clonar Voz do Usuário"
      description="Cadastre a sua voz no servidor do Kalamo para ouvir passagens e devocionais narrados com a sua própria entonação."
      onClose={() => onClose(lastCloned)}
      wide
    >
      <div className="clone-voice">
        {signedIn === false && (
          <div className="clone-account" role="note">
            <strong>Conta necessária</strong>
            <p>
              Para guardar e processar a sua voz com segurança no servidor, acesse Início → Conta para entrar ou criar seu acesso gratuito.
            </p>
          </div>
        )}
        <div className="clone-modes" role="group" aria-label="Como enviar a amostra">
          <button type="button" className="button" aria-pressed={mode === 'mic'} onClick={() => setMode('mic')}>
            Gravar pelo Microfone
          </button>
          <button type="button" className="button" aria-pressed={mode === 'upload'} onClick={() => setMode('upload')}>
            Upload de Áudio
          </button>
        </div>
        {mode === 'mic' ? (
          <div className="clone-mic">
            <div className="clone-reading-head">
              <span>Leia o trecho sugerido ({reading.title}):</span>
              <span className="clone-langs" role="group" aria-label="Idioma da amostra">
                {SAMPLE_LANGUAGES.map((l) => (
                  <button key={l} type="button" className="button" aria-pressed={language === l} onClick={() => setLanguage(l)}>
                    {l.toUpperCase()}
                  </button>
                ))}
              </span>
            </div>
            <blockquote className="clone-reading">“{reading.text}”</blockquote>
            <p className="create-hint">Dica: Grave entre 10 e 30 segundos falando com calma e naturalidade em um local silencioso.</p>
            {recording ? (
              <div className="create-buttons">
                <span className="clone-recording" role="status">
                  Gravando...
                </span>
                <button type="button" className="button" onClick={stopRecording}>
                  Parar Gravação ({clock(seconds)})
                </button>
              </div>
            ) : (
              <button type="button" className="button create-action" onClick={() => void startRecording()}>
                Iniciar Gravação
              </button>
            )}
          </div>
        ) : (
          <div className="clone-upload">
            <p>Selecione uma amostra da sua voz (.wav, .mp3, .m4a)</p>
            <p className="create-hint">Grave um áudio limpo de 10 a 60 segundos com boa qualidade.</p>
            <label className="button create-action clone-file">
              Escolher arquivo do computador
              <input type="file" accept="audio/*" className="sr-only" onChange={(e) => chooseFile(e.target.files?.[0])} />
            </label>
          </div>
        )}
        {sample && (
          <div className="clone-preview">
            <span>Ouvir sua amostra gravada:</span>
            <audio controls src={sample.url} />
          </div>
        )}
        <label className="clone-name">
          Nome do perfil de voz:
          <input type="text" value={name} placeholder="Ex.: Minha Voz, Voz do Pastor..." onChange={(e) => setName(e.target.value)} />
        </label>
        <button type="button" className="button primary create-action" disabled={!sample || busy || !signedIn} onClick={() => void save()}>
          {busy ? 'Processando clonagem no servidor...' : 'Salvar e Clonar Voz no Servidor'}
        </button>
        {message && (
          <p className={message.ok ? 'create-status' : 'create-error'} role={message.ok ? 'status' : 'alert'}>
            {message.text}
          </p>
        )}
        {signedIn && (
          <div className="clone-list">
            <p>Suas vozes cadastradas no servidor ({profiles.length}):</p>
            <ul>
              {profiles.map((p) => (
                <li key={p.id}>
                  <span>{p.name}</span>
                  <button
                    type="button"
                    className="icon-button"
                    title="Excluir voz"
                    aria-label={`Excluir voz ${p.name}`}
                    onClick={() => void remove(p.id)}
                  >
                    ×
                  </button>
                </li>
              ))}
            </ul>
          </div>
        )}
      </div>
    </NotesDialog>
  );
}
