// "Avançado: voz do Voicebox": the passage sent to Voicebox, a text-to-speech program the user
// may run on this computer; the sound plays through Voicebox. Its status is asked once each time
// the section opens, or again when the user asks.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { messageOf } from '../common/useAsync';
import type { VoiceboxStatus } from '../bridge/types/voices';

export function VoiceboxCard({ text }: { text: string }) {
  const [status, setStatus] = useState<VoiceboxStatus | 'looking' | null>(null);
  const [profile, setProfile] = useState('');
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const look = async () => {
    setStatus('looking');
    setError(null);
    try {
      const s = await call('voicebox.status');
      setStatus(s);
      setProfile(s.profiles[0]?.name ?? '');
    } catch (e) {
      setStatus({ available: false, profiles: [], reason: messageOf(e, ''), address: '' });
    }
  };

  const speak = async () => {
    setSending(true);
    setError(null);
    try {
      await call('voicebox.speak', text, profile ? { profile } : {});
      setSent(true);
    } catch (e) {
      setError(messageOf(e, 'Não foi possível falar a passagem.'));
    } finally {
      setSending(false);
    }
  };

  return (
    <details
      className="voice-card voicebox"
      onToggle={(e) => {
        if (e.currentTarget.open) void look();
      }}
    >
      <summary>
        <span>Avançado: voz do Voicebox</span> <span className="voice-badge">protótipo</span>
      </summary>
      <div className="voicebox-body">
        <p className="create-hint">
          Se você usa o app Voicebox (vozes clonadas, instalado à parte), o Kalamo pode pedir a ele que leia a passagem. É só no desktop,
          com o Voicebox aberto; o som toca por ele.
        </p>
        {status === 'looking' && (
          <p className="create-status" role="status">
            Procurando o Voicebox…
          </p>
        )}
        {status && status !== 'looking' && !status.available && (
          <div className="create-buttons">
            <p className="create-error" role="alert">
              Voicebox não encontrado. Abra-o e tente de novo.
            </p>
            <button type="button" className="button" onClick={() => void look()}>
              Procurar de novo
            </button>
          </div>
        )}
        {status && status !== 'looking' && status.available && (
          <>
            {status.profiles.length ? (
              <label className="voicebox-voice">
                Voz{' '}
                <select value={profile} onChange={(e) => setProfile(e.target.value)}>
                  {status.profiles.map((p) => (
                    <option key={p.id} value={p.name}>
                      {p.name}
                    </option>
                  ))}
                </select>
              </label>
            ) : (
              <p className="create-hint">O Voicebox está aberto, mas ainda não tem vozes cadastradas. Ele usará a padrão.</p>
            )}
            <button type="button" className="button create-action" disabled={!text.trim() || sending} onClick={() => void speak()}>
              {sent ? 'Ouvir de novo pelo Voicebox' : 'Ouvir pelo Voicebox'}
            </button>
            {sent && !error && (
              <p className="create-status" role="status">
                Enviado ao Voicebox — o som toca por ele.
              </p>
            )}
            {error && (
              <p className="create-error" role="alert">
                {error}
              </p>
            )}
          </>
        )}
      </div>
    </details>
  );
}
