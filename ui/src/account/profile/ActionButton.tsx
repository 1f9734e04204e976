// A button of the profile sheet: disabled while any action runs, with a spinner while its own does.
import type { ReactNode } from 'react';

import type { ProfileActions } from './useProfileActions';

export function ActionButton(props: {
  actions: ProfileActions;
  label: string;
  onClick: () => unknown;
  primary?: boolean;
  disabled?: boolean;
  children: ReactNode;
}) {
  const { actions } = props;
  return (
    <button
      type="button"
      className={`button${props.primary ? ' primary' : ''}`}
      disabled={actions.busy || props.disabled}
      onClick={props.onClick}
    >
      {actions.running === props.label && <span className="spinner" aria-hidden="true" />}
      {props.children}
    </button>
  );
}
