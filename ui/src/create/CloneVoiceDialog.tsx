// "Clonar Voz do Usuário": a voice sample recorded with the microphone or chosen from a file,
// sent to the server under a profile name, and the list of the voices already saved there. The
// recording and the saved profiles are hooks of their own; the dialog lays them out and words
// what happened.
import { useState } from 'react';

import { messageOf } from '../common/useAsync';
import { cloneVoice } from '../listen/serverVoices';
import type { ClonedVoice } from '../bridge/types/voices';
import { NotesDialog } from '../notes/Dialog';
import { CLONE_READINGS, SAMPLE_LANGUAGES, type SampleLanguage } from './cloneReading';
import { useVoiceProfiles } from './useVoiceProfiles';
import { useVoiceRecorder } from './useVoiceRecorder';

function base64Of(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve((reader.result as string).replace(/^data:[^,]*,/, ''));
    reader.onerror = () => reject(reader.error ?? new Error('Erro ao ler a amostra.'));
    reader.readAsDataURL(blob);
  });
}

const clock = (seconds: number) => `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;

export function CloneVoiceDialog({ onClose }: { onClose: (cloned: ClonedVoice | null) => void }) {
  const [mode, setMode] = useState<'mic' | 'upload'>('mic');
  const [language, setLanguage] = useState<SampleLanguage>('pt');
  const [name, setName] = useState('Minha Voz');
  const [busy, setBusy] = useState(false);
  // What the user's last action came to; before any, a failure to list the saved voices.
  const [message, setMessage] = useState<{ ok: boolean; text: string } | null | undefined>(undefined);
  const { signedIn, profiles, listError, lastCloned, ...account } = useVoiceProfiles();
  const { recording, seconds, sample, ...recorder } = useVoiceRecorder();
  const shown =
    message === undefined ? (listError ? { ok: false, text: messageOf(listError, 'Falha ao buscar vozes no servidor.') } : null) : message;

  const startRecording = async () => {
    setMessage(null);
    await recorder.start().catch((e: unknown) => setMessage({ ok: false, text: messageOf(e, '') }));
  };

  const chooseFile = (file: File | undefined) => {
    if (!file) return;
    setMessage(null);
    recorder.choose(file);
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
      account.add(profile);
      setMessage({ ok: true, text: `Voz "${profile.name}" clonada e cadastrada no servidor com sucesso!` });
      recorder.clear();
    } catch (e) {
      setMessage({ ok: false, text: messageOf(e, 'Erro ao salvar a voz no servidor.') });
    } finally {
      setBusy(false);
    }
  };

  const remove = async (id: string) => {
    setMessage(null);
    try {
      await account.remove(id);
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
                <button type="button" className="button" onClick={recorder.stop}>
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
        {shown && (
          <p className={shown.ok ? 'create-status' : 'create-error'} role={shown.ok ? 'status' : 'alert'}>
            {shown.text}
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
