// "Minha conta": sign in or create an account, see when this device last synced, sync now, and
// open the profile. The server address can be changed in the advanced section.
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';

import { call } from '../bridge/methods';
import { relativeTime } from '../notes/noteText';
import { CLOUD_SYNCED_EVENT } from '../notes/syncStatus';
import { errorMessage, sentPrefix, type Message } from './account';
import { Avatar, forgetAvatars } from './Avatar';
import { ProfileSheet } from './ProfileSheet';
import type { CloudStatus } from '../bridge/types/account';
import './account.css';

const STALE_MS = 120_000;

// `initial`: the status asked for together with the page (none: the panel asks itself).
export function AccountPanel({ onChanged, initial }: { onChanged: () => void; initial?: CloudStatus | null }) {
  const [status, setStatus] = useState<CloudStatus | null>(initial ?? null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<Message>(null);
  const [create, setCreate] = useState(false);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [profile, setProfile] = useState(false);
  const [now, setNow] = useState(() => Date.now());
  const opened = useRef(false);

  const reload = useCallback(async () => {
    const s = await call('cloud.status').catch(() => null);
    setStatus(s);
    setNow(Date.now());
    return s;
  }, []);

  const signedOutLocally = useCallback(
    async (text: string) => {
      forgetAvatars();
      setProfile(false);
      await reload();
      setMessage({ text, error: true });
    },
    [reload],
  );

  const sync = useCallback(
    async (quiet: boolean) => {
      setBusy(true);
      if (!quiet) setMessage(null);
      try {
        const r = await call('cloud.syncNow');
        if (r.changed > 0) onChanged();
        if (!quiet || r.changed > 0) {
          const summary = await call('text.summarizeMerge', r.merged);
          setMessage({ text: sentPrefix(r.sent) + summary, error: false });
        }
        await reload();
      } catch (e) {
        const text = errorMessage(e, 'Não foi possível falar com o servidor.');
        const after = await reload();
        if (!after?.session) await signedOutLocally(text);
        else setMessage({ text, error: true });
      } finally {
        setBusy(false);
      }
    },
    [onChanged, reload, signedOutLocally],
  );

  useEffect(() => {
    if (opened.current) return;
    opened.current = true;
    const first = async () => (initial !== undefined ? initial : reload());
    void first().then((s) => {
      if (!s?.session) return;
      call('cloud.me')
        .then(() => reload())
        .catch(() => undefined);
      if (Date.now() - s.session.lastSyncAt > STALE_MS) void sync(true);
    });
  }, [initial, reload, sync]);

  useEffect(() => {
    const onSynced = () => {
      void reload();
      onChanged();
    };
    window.addEventListener(CLOUD_SYNCED_EVENT, onSynced);
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => {
      window.removeEventListener(CLOUD_SYNCED_EVENT, onSynced);
      window.clearInterval(timer);
    };
  }, [onChanged, reload]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (busy) return;
    setBusy(true);
    setMessage(null);
    try {
      await call('cloud.signIn', { email: email.trim(), password, name: create && name.trim() ? name.trim() : undefined, create });
      setEmail('');
      setPassword('');
      setName('');
      await reload();
    } catch (err) {
      setMessage({ text: errorMessage(err, 'Não foi possível falar com o servidor.'), error: true });
      setBusy(false);
      return;
    }
    setBusy(false);
    await sync(false);
  };

  const session = status?.session ?? null;
  return (
    <section className="card account-panel" aria-label="Minha conta">
      <h2 className="list-heading">Minha conta</h2>
      {session ? (
        <>
          <button type="button" className="account-button" onClick={() => setProfile(true)}>
            <Avatar user={session.user} server={session.server} />
            <span className="account-who">
              <strong>{session.user.name || session.user.email}</strong>
              <span className="muted small">
                {session.lastSyncAt ? `sincronizado ${relativeTime(session.lastSyncAt, now)}` : 'ainda não sincronizado'}
              </span>
            </span>
            <span className="account-open">Meu perfil</span>
          </button>
          {!status?.tokenKeptOnDevice && (
            <p className="muted small">
              Este computador não tem um cofre de senhas disponível: a sessão vale só enquanto o Kalamo estiver aberto.
            </p>
          )}
          <button type="button" className="button primary" aria-disabled={busy} onClick={() => !busy && void sync(false)}>
            {busy && <span className="spinner" aria-hidden="true" />}
            Sincronizar agora
          </button>
        </>
      ) : (
        <form className="account-form" onSubmit={submit}>
          <h3>{create ? 'Criar conta' : 'Entrar'}</h3>
          <p className="muted small">
            Com uma conta, notas, sermões, marcas e suas escolhas (onde parou, versão, hinário, tamanho da letra) ficam iguais em todos os
            seus aparelhos.
          </p>
          {create && (
            <label>
              <span>Nome (opcional)</span>
              <input value={name} onChange={(e) => setName(e.target.value)} autoComplete="name" maxLength={120} />
            </label>
          )}
          <label>
            <span>E-mail</span>
            <input type="email" required value={email} onChange={(e) => setEmail(e.target.value)} autoComplete="email" />
          </label>
          <label>
            <span>Senha</span>
            <input
              type="password"
              required
              minLength={8}
              value={password}
              placeholder={create ? 'Senha (8 ou mais caracteres)' : 'Senha'}
              onChange={(e) => setPassword(e.target.value)}
              autoComplete={create ? 'new-password' : 'current-password'}
            />
          </label>
          <button type="submit" className="button primary" aria-disabled={busy}>
            {busy && <span className="spinner" aria-hidden="true" />}
            {create ? 'Criar conta' : 'Entrar'}
          </button>
          <p className="small">
            {create ? 'Já tem conta? ' : 'Ainda não tem conta? '}
            <button
              type="button"
              className="link-button"
              onClick={() => {
                setCreate(!create);
                setMessage(null);
              }}
            >
              {create ? 'Entrar' : 'Criar conta'}
            </button>
          </p>
          {status && <ServerField status={status} />}
        </form>
      )}
      {message && (
        <p className={message.error ? 'inline-error' : 'account-message'} role={message.error ? 'alert' : 'status'}>
          {message.text}
        </p>
      )}
      {profile && session && (
        <ProfileSheet
          session={session}
          onClose={() => setProfile(false)}
          onSession={() => void reload()}
          onSignedOut={async (text, error) => {
            forgetAvatars();
            setProfile(false);
            await reload();
            setMessage({ text, error });
          }}
        />
      )}
    </section>
  );
}

// The advanced section: another server for this device (self-hosting), blank for the default.
function ServerField({ status }: { status: CloudStatus }) {
  const [value, setValue] = useState(status.serverField ?? '');
  const [current, setCurrent] = useState(status.server);
  const [note, setNote] = useState<Message>(null);
  return (
    <details className="account-advanced">
      <summary>Avançado</summary>
      <label>
        <span>Endereço do servidor</span>
        <input value={value} placeholder={current} onChange={(e) => setValue(e.target.value)} inputMode="url" />
      </label>
      <button
        type="button"
        className="button"
        onClick={async () => {
          try {
            const address = await call('cloud.setServer', value.trim() || null);
            setCurrent(address);
            setNote({ text: `Servidor: ${address}`, error: false });
          } catch (e) {
            setNote({ text: errorMessage(e, 'Endereço inválido.'), error: true });
          }
        }}
      >
        Salvar endereço
      </button>
      {note && (
        <p className={note.error ? 'inline-error' : 'muted small'} role={note.error ? 'alert' : 'status'}>
          {note.text}
        </p>
      )}
    </details>
  );
}
