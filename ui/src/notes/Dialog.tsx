// The notes screens' dialogs: a modal with its title, description and close button; focus moves
// in on opening, stays inside and returns on closing.
import * as RadixDialog from '@radix-ui/react-dialog';
import type { ReactNode } from 'react';

import { useReturnFocus } from '../common/returnFocus';

export function NotesDialog(props: { title: string; description: string; onClose: () => void; wide?: boolean; children: ReactNode }) {
  const returnFocus = useReturnFocus();
  return (
    <RadixDialog.Root open onOpenChange={(open) => !open && props.onClose()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="modal-backdrop" />
        <RadixDialog.Content className={`notes-dialog${props.wide ? ' wide' : ''}`} onCloseAutoFocus={returnFocus}>
          <header className="notes-dialog-head">
            <RadixDialog.Title>{props.title}</RadixDialog.Title>
            <RadixDialog.Close className="icon-button" aria-label="Fechar">
              ×
            </RadixDialog.Close>
          </header>
          <RadixDialog.Description className="notes-dialog-desc">{props.description}</RadixDialog.Description>
          <div className="notes-dialog-body">{props.children}</div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
