// One device of the account in "Meus aparelhos": its name and when it was used, and the form that
// renames it (any device, this one included).
import { useState } from 'react';

import { relativeTime } from '../notes/noteText';
import type { DeviceRecord } from '../bridge/types/account';

type Props = {
  device: DeviceRecord;
  now: number;
  disabled: boolean;
  // Resolves true once renamed; on a failure the form stays open with what was typed.
  onRename: (name: string) => Promise<boolean>;
};

export function DeviceName({ device, now, disabled, onRename }: Props) {
  const shown = device.name || 'Aparelho sem nome';
  const [editing, setEditing] = useState<string | null>(null);
  if (editing === null)
    return (
      <>
        <span className="device-text">
          <strong>{shown}</strong>
          <span className="muted small">{device.current ? 'Este aparelho' : `Usado ${relativeTime(device.lastUsedAt, now)}`}</span>
        </span>
        <button
          type="button"
          className="button"
          disabled={disabled}
          aria-label={`Renomear ${shown}`}
          onClick={() => setEditing(device.name ?? '')}
        >
          Renomear
        </button>
      </>
    );
  const trimmed = editing.trim();
  return (
    <form
      className="device-text device-rename"
      onSubmit={(e) => {
        e.preventDefault();
        if (!trimmed) return;
        void onRename(trimmed).then((done) => done && setEditing(null));
      }}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          setEditing(null);
        }
      }}
    >
      <input
        value={editing}
        maxLength={100}
        aria-label="Nome do aparelho"
        autoFocus
        disabled={disabled}
        onChange={(e) => setEditing(e.target.value)}
      />
      <span className="row-actions">
        <button type="submit" className="button primary" disabled={disabled || !trimmed || trimmed === device.name}>
          Salvar
        </button>
        <button type="button" className="button" disabled={disabled} onClick={() => setEditing(null)}>
          Cancelar
        </button>
      </span>
    </form>
  );
}
