// "Meu perfil": photo, name, password, devices, administration (for administrators), sign-out
// and account deletion. One action at a time; each ends with a success text or an error.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useState } from 'react';

import { call } from '../bridge/methods';
import type { CloudSession } from '../bridge/types/account';
import { useAsync } from '../common/useAsync';
import { ReminderCard } from '../reminder/ReminderCard';
import { Avatar } from './Avatar';
import { Administration } from './profile/Administration';
import { DevicesSection } from './profile/DevicesSection';
import { DeleteAccountSection, NameSection, PasswordSection, PhotoSection, SessionSection } from './profile/ProfileSections';
import { useProfileActions } from './profile/useProfileActions';

type Props = {
  session: CloudSession;
  onClose: () => void;
  onSession: () => void;
  onSignedOut: (text: string, error: boolean) => void;
};

export function ProfileSheet({ session, onClose, onSession, onSignedOut }: Props) {
  const user = session.user;
  const actions = useProfileActions(onSession, onSignedOut);
  // The sheet opens fresh (no message, the stored name) and asks for the devices and the role.
  const devices = useAsync(() => call('cloud.devices').catch(() => []), []);
  const me = useAsync(() => call('cloud.me'), []);
  const role = me.status === 'ok' ? (me.value.user.role ?? null) : (user.role ?? null);
  const [now] = useState(() => Date.now());
  const { message } = actions;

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
            <PhotoSection user={user} actions={actions} />
            <NameSection user={user} actions={actions} />
            <PasswordSection actions={actions} onChanged={devices.reload} />
            <ReminderCard />
            <DevicesSection
              devices={devices.status === 'ok' ? devices.value : null}
              now={now}
              actions={actions}
              onChanged={devices.reload}
            />
            {role === 'superadmin' && <Administration self={user.id} actions={actions} />}
            <SessionSection actions={actions} onSignedOut={onSignedOut} />
            <DeleteAccountSection actions={actions} onSignedOut={onSignedOut} />
          </div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
