// The sections of "Meu perfil" that change the account itself: photo, name, password, signing
// out and deleting the account. Each lays out its fields and hands its call to the sheet's
// actions.
import { useRef, useState } from 'react';

import { call } from '../../bridge/methods';
import type { CloudUser } from '../../bridge/types/account';
import { errorMessage, prepareAvatar, SIGNED_OUT_MESSAGE } from '../account';
import { ActionButton } from './ActionButton';
import type { ProfileActions } from './useProfileActions';

export function PhotoSection({ user, actions }: { user: CloudUser; actions: ProfileActions }) {
  const file = useRef<HTMLInputElement>(null);
  const hasPhoto = user.avatarUpdatedAt != null;
  return (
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
          void actions.act('photo', async () => {
            await call('cloud.uploadAvatar', await prepareAvatar(chosen));
            return 'Foto atualizada.';
          });
        }}
      />
      <div className="row-actions">
        <ActionButton actions={actions} label="photo" onClick={() => file.current?.click()}>
          {hasPhoto ? 'Trocar a foto' : 'Escolher uma foto'}
        </ActionButton>
        {hasPhoto && (
          <ActionButton
            actions={actions}
            label="unphoto"
            onClick={() =>
              actions.act('unphoto', async () => {
                await call('cloud.removeAvatar');
                return 'Foto removida.';
              })
            }
          >
            Tirar a foto
          </ActionButton>
        )}
      </div>
    </section>
  );
}

export function NameSection({ user, actions }: { user: CloudUser; actions: ProfileActions }) {
  const [name, setName] = useState(user.name ?? '');
  return (
    <section aria-label="Nome">
      <h3>Nome</h3>
      <label>
        <span>Nome</span>
        <input value={name} maxLength={120} placeholder="Como você quer ser chamado" onChange={(e) => setName(e.target.value)} />
      </label>
      <ActionButton
        actions={actions}
        label="name"
        disabled={name.trim() === (user.name ?? '')}
        onClick={() =>
          actions.act('name', async () => {
            await call('cloud.updateName', name.trim() || null);
            return 'Nome salvo.';
          })
        }
      >
        Salvar
      </ActionButton>
    </section>
  );
}

// A changed password signs the other devices out, so their list is asked for again.
export function PasswordSection({ actions, onChanged }: { actions: ProfileActions; onChanged: () => void }) {
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  return (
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
      <ActionButton
        actions={actions}
        label="password"
        disabled={!current || next.length < 8}
        onClick={() =>
          actions.act(
            'password',
            async () => {
              await call('cloud.changePassword', current, next);
              setCurrent('');
              setNext('');
              onChanged();
              return 'Senha trocada. Os outros aparelhos precisam entrar com a senha nova.';
            },
            true,
          )
        }
      >
        Trocar senha
      </ActionButton>
    </section>
  );
}

export function SessionSection({ actions, onSignedOut }: { actions: ProfileActions; onSignedOut: (text: string, error: boolean) => void }) {
  return (
    <section aria-label="Sessão">
      <h3>Sessão</h3>
      <ActionButton
        actions={actions}
        label="signout"
        onClick={async () => {
          await actions.run('signout', () =>
            call('cloud.signOut').then(
              () => undefined,
              () => undefined,
            ),
          );
          onSignedOut(SIGNED_OUT_MESSAGE, false);
        }}
      >
        Sair deste aparelho
      </ActionButton>
    </section>
  );
}

export function DeleteAccountSection({
  actions,
  onSignedOut,
}: {
  actions: ProfileActions;
  onSignedOut: (text: string, error: boolean) => void;
}) {
  const [confirming, setConfirming] = useState(false);
  const [password, setPassword] = useState('');
  return (
    <section aria-label="Excluir conta">
      <h3>Excluir conta</h3>
      {!confirming ? (
        <ActionButton actions={actions} label="delete" onClick={() => setConfirming(true)}>
          Excluir minha conta
        </ActionButton>
      ) : (
        <div className="delete-form">
          <p>Apaga a conta e tudo que está no servidor. As anotações deste aparelho continuam aqui. Não dá para desfazer.</p>
          <input
            type="password"
            aria-label="Senha para excluir a conta"
            placeholder="Sua senha, para confirmar"
            value={password}
            onChange={(e) => setPassword(e.target.value)}
          />
          <div className="row-actions">
            <ActionButton actions={actions} label="cancel" onClick={() => setConfirming(false)}>
              Cancelar
            </ActionButton>
            <ActionButton
              actions={actions}
              label="delete"
              primary
              disabled={!password}
              onClick={() =>
                actions.run('delete', async () => {
                  actions.show(null);
                  try {
                    await call('cloud.deleteAccount', password);
                    onSignedOut('Conta excluída. As anotações continuam neste aparelho.', false);
                  } catch (e) {
                    actions.show({ text: errorMessage(e, 'Não foi possível falar com o servidor.'), error: true });
                  }
                })
              }
            >
              Excluir de vez
            </ActionButton>
          </div>
        </div>
      )}
    </section>
  );
}
