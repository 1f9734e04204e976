// "Meu perfil": photo, name, password, devices, administration (for administrators), sign-out
// and account deletion. One action at a time; each ends with a success text or an error.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';

import { call } from '../bridge/methods';
import { relativeTime } from '../notes/noteText';
import { errorMessage, isPhone, prepareAvatar, SESSION_ENDED, SIGNED_OUT_MESSAGE, type Message } from './account';
import { Avatar } from './Avatar';
import { DeviceName } from './DeviceName';
import { ReminderCard } from '../reminder/ReminderCard';
import type { AdminUser, CloudSession, DeviceRecord } from '../bridge/types/account';

type Props = {
  session: CloudSession;
  onClose: () => void;
  onSession: () => void;
  onSignedOut: (text: string, error: boolean) => void;
};

export function ProfileSheet({ session, onClose, onSession, onSignedOut }: Props) {
  const user = session.user;
  const [role, setRole] = useState(user.role ?? null);
  const [running, setRunning] = useState<string | null>(null);
  const [message, setMessage] = useState<Message>(null);
  const [name, setName] = useState(user.name ?? '');
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [devices, setDevices] = useState<DeviceRecord[] | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [deletePassword, setDeletePassword] = useState('');
  const file = useRef<HTMLInputElement>(null);
  const [now] = useState(() => Date.now());

  // The sheet opens fresh (no message, the stored name) and asks for the devices and the role.
  const fetchDevices = useCallback(() => {
    call('cloud.devices')
      .then(setDevices)
      .catch(() => setDevices([]));
  }, []);
  const loadDevices = () => {
    setDevices(null);
    fetchDevices();
  };
  useEffect(() => {
    fetchDevices();
    call('cloud.me')
      .then((me) => setRole(me.user.role ?? null))
      .catch(() => undefined);
  }, [fetchDevices]);

  // Runs one action alone; a 401 (the core has already forgotten the session) signs out here,
  // except where it means a wrong password.
  const act = async (label: string, action: () => Promise<string>, wrongPasswordOn401 = false) => {
    setRunning(label);
    setMessage(null);
    try {
      const text = await action();
      setMessage({ text, error: false });
      onSession();
      return true;
    } catch (e) {
      const text = errorMessage(e, 'Não foi possível falar com o servidor.');
      if (!wrongPasswordOn401 && text === SESSION_ENDED) onSignedOut(SESSION_ENDED, true);
      else setMessage({ text, error: true });
      return false;
    } finally {
      setRunning(null);
    }
  };

  const busy = running !== null;
  const button = (label: string, text: ReactNode, onClick: () => unknown, opts: { primary?: boolean; disabled?: boolean } = {}) => (
    <button type="button" className={`button${opts.primary ? ' primary' : ''}`} disabled={busy || opts.disabled} onClick={onClick}>
      {running === label && <span className="spinner" aria-hidden="true" />}
      {text}
    </button>
  );

  return (
    <RadixDialog.Root open onOpenChange={(open) => !open && onClose()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="modal-backdrop" />
        <RadixDialog.Content className="notes-dialog profile-sheet">
          <header className="notes-dialog-head profile-head">
            <Avatar user={user} server={session.server} size={56} />
            <div>
              <RadixDialog.Title>{user.name || 'Meu perfil'}</RadixDialog.Title>
              <RadixDialog.Description className="muted">{user.email}</RadixDialog.Description>
              {role === 'superadmin' && <span className="badge">Administrador</span>}
            </div>
            <RadixDialog.Close className="icon-button" aria-label="Fechar">
              ×
            </RadixDialog.Close>
          </header>
          <div className="notes-dialog-body profile-body">
            {message && (
              <p className={message.error ? 'inline-error' : 'account-message'} role={message.error ? 'alert' : 'status'}>
                {message.text}
              </p>
            )}

            <section aria-label="Foto">
              <h3>Foto</h3>
              <input
                ref={file}
                type="file"
                hidden
                aria-label="Escolher a foto do perfil"
                accept="image/png,image/jpeg,image/webp"
                onChange={(e) => {
                  const chosen = e.target.files?.[0];
                  e.target.value = '';
                  if (!chosen) return;
                  void act('photo', async () => {
                    await call('cloud.uploadAvatar', await prepareAvatar(chosen));
                    return 'Foto atualizada.';
                  });
                }}
              />
              <div className="row-actions">
                {button('photo', user.avatarUpdatedAt != null ? 'Trocar a foto' : 'Escolher uma foto', () => file.current?.click())}
                {user.avatarUpdatedAt != null &&
                  button('unphoto', 'Tirar a foto', () =>
                    act('unphoto', async () => {
                      await call('cloud.removeAvatar');
                      return 'Foto removida.';
                    }),
                  )}
              </div>
            </section>

            <section aria-label="Nome">
              <h3>Nome</h3>
              <label>
                <span>Nome</span>
                <input value={name} maxLength={120} placeholder="Como você quer ser chamado" onChange={(e) => setName(e.target.value)} />
              </label>
              {button(
                'name',
                'Salvar',
                () =>
                  act('name', async () => {
                    await call('cloud.updateName', name.trim() || null);
                    return 'Nome salvo.';
                  }),
                { disabled: name.trim() === (user.name ?? '') },
              )}
            </section>

            <section aria-label="Senha">
              <h3>Senha</h3>
              <label>
                <span>Senha atual</span>
                <input type="password" value={current} onChange={(e) => setCurrent(e.target.value)} autoComplete="current-password" />
              </label>
              <label>
                <span>Senha nova (8 ou mais caracteres)</span>
                <input type="password" value={next} minLength={8} onChange={(e) => setNext(e.target.value)} autoComplete="new-password" />
              </label>
              {button(
                'password',
                'Trocar senha',
                () =>
                  act(
                    'password',
                    async () => {
                      await call('cloud.changePassword', current, next);
                      setCurrent('');
                      setNext('');
                      loadDevices();
                      return 'Senha trocada. Os outros aparelhos precisam entrar com a senha nova.';
                    },
                    true,
                  ),
                { disabled: !current || next.length < 8 },
              )}
            </section>

            <ReminderCard />

            <section aria-label="Meus aparelhos">
              <h3>Meus aparelhos</h3>
              {devices === null ? (
                <div className="loading" role="status" aria-label="Carregando os aparelhos">
                  <span className="loading-bar" style={{ width: '80%' }} />
                  <span className="loading-bar" style={{ width: '60%' }} />
                </div>
              ) : (
                <ul className="device-list">
                  {devices.map((d) => (
                    <li key={d.id} className="device-row">
                      <DeviceIcon phone={isPhone(d.name)} />
                      <DeviceName
                        device={d}
                        now={now}
                        disabled={busy}
                        onRename={(name) =>
                          act(`rename:${d.id}`, async () => {
                            await call('cloud.renameDevice', d.id, name);
                            loadDevices();
                            return 'Aparelho renomeado.';
                          })
                        }
                      />
                      {!d.current &&
                        button(`device:${d.id}`, 'Desconectar', () => {
                          if (!window.confirm(`Desconectar “${d.name || 'aparelho sem nome'}”? Ele precisará entrar de novo.`)) return;
                          void act(`device:${d.id}`, async () => {
                            await call('cloud.removeDevice', d.id);
                            loadDevices();
                            return 'Aparelho desconectado.';
                          });
                        })}
                    </li>
                  ))}
                </ul>
              )}
            </section>

            {role === 'superadmin' && <Administration self={user.id} busy={busy} running={running} act={act} />}

            <section aria-label="Sessão">
              <h3>Sessão</h3>
              {button('signout', 'Sair deste aparelho', async () => {
                setRunning('signout');
                await call('cloud.signOut').catch(() => undefined);
                setRunning(null);
                onSignedOut(SIGNED_OUT_MESSAGE, false);
              })}
            </section>

            <section aria-label="Excluir conta">
              <h3>Excluir conta</h3>
              {!confirmDelete ? (
                button('delete', 'Excluir minha conta', () => setConfirmDelete(true))
              ) : (
                <div className="delete-form">
                  <p>Apaga a conta e tudo que está no servidor. As anotações deste aparelho continuam aqui. Não dá para desfazer.</p>
                  <input
                    type="password"
                    aria-label="Senha para excluir a conta"
                    placeholder="Sua senha, para confirmar"
                    value={deletePassword}
                    onChange={(e) => setDeletePassword(e.target.value)}
                  />
                  <div className="row-actions">
                    {button('cancel', 'Cancelar', () => setConfirmDelete(false))}
                    {button(
                      'delete',
                      'Excluir de vez',
                      async () => {
                        setRunning('delete');
                        setMessage(null);
                        try {
                          await call('cloud.deleteAccount', deletePassword);
                          onSignedOut('Conta excluída. As anotações continuam neste aparelho.', false);
                        } catch (e) {
                          setMessage({ text: errorMessage(e, 'Não foi possível falar com o servidor.'), error: true });
                        } finally {
                          setRunning(null);
                        }
                      },
                      { primary: true, disabled: !deletePassword },
                    )}
                  </div>
                </div>
              )}
            </section>
          </div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

// A phone or a computer, drawn in the current text colour.
function DeviceIcon({ phone }: { phone: boolean }) {
  return (
    <svg className="device-icon" viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" focusable="false">
      <path
        d={phone ? 'M8 3h8v18H8zM11 18h2' : 'M4 5h16v11H4zM2 19h20'}
        fill="none"
        stroke="currentColor"
        strokeWidth="1.7"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

function Administration(props: {
  self: string;
  busy: boolean;
  running: string | null;
  act: (label: string, action: () => Promise<string>) => Promise<unknown>;
}) {
  const [users, setUsers] = useState<AdminUser[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [now] = useState(() => Date.now());
  const fetchUsers = useCallback(() => {
    call('cloud.adminUsers')
      .then(setUsers)
      .catch((e) => {
        setUsers([]);
        setError(errorMessage(e, 'Não foi possível carregar as contas.'));
      });
  }, []);
  useEffect(fetchUsers, [fetchUsers]);
  const load = () => {
    setUsers(null);
    fetchUsers();
  };
  return (
    <section aria-label="Administração">
      <h3>Administração</h3>
      {error && (
        <p className="inline-error" role="alert">
          {error}
        </p>
      )}
      {users === null ? (
        <div className="loading" role="status" aria-label="Carregando as contas">
          <span className="loading-bar" style={{ width: '80%' }} />
        </div>
      ) : (
        <ul className="device-list">
          {users.map((u) => (
            <li key={u.id} className="device-row">
              <span className="device-text">
                <strong>
                  {u.name || u.email} {u.role === 'superadmin' && <span className="badge">Admin</span>}
                </strong>
                <span className="muted small">
                  {u.name ? `${u.email} · ` : ''}
                  {u.records} {u.records === 1 ? 'registro' : 'registros'} · desde {relativeTime(u.createdAt, now)}
                </span>
              </span>
              {u.id !== props.self && (
                <button
                  type="button"
                  className="button"
                  disabled={props.busy}
                  onClick={() => {
                    if (!window.confirm(`Encerrar as sessões de ${u.email}?`)) return;
                    void props.act(`revoke:${u.id}`, async () => {
                      await call('cloud.adminRevoke', u.id);
                      load();
                      return `${u.email}: sessões encerradas.`;
                    });
                  }}
                >
                  {props.running === `revoke:${u.id}` && <span className="spinner" aria-hidden="true" />}
                  Encerrar sessões
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
