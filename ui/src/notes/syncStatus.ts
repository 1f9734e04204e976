// The sync state the notes panel reports. The account and the scheduler that fill it arrive with
// sync; until then this device is signed out, and the line says the notes stay here.
import { useEffect, useState } from 'react';

import { relativeTime } from './noteText';

export const CLOUD_SYNCED_EVENT = 'kalamo:cloud-synced';
export const CLOUD_STATUS_EVENT = 'kalamo:cloud-status';

export interface SyncState {
  session: { lastSyncAt: number } | null;
  lastError: string | null;
}

export interface SyncSource {
  read(): SyncState;
  syncNow(): void;
}

export const signedOut: SyncSource = {
  read: () => ({ session: null, lastError: null }),
  syncNow: () => undefined,
};

export type SyncLine = { text: string; action: 'signIn' | 'retry' | null };

export function syncLine(state: SyncState, now: number): SyncLine {
  if (!state.session) return { text: 'Conta não conectada: as notas ficam só neste aparelho.', action: 'signIn' };
  if (state.lastError) return { text: `Não sincronizou: ${state.lastError} Tentamos de novo sozinhos.`, action: 'retry' };
  if (state.session.lastSyncAt === 0) return { text: 'Sincronização automática ligada.', action: null };
  return { text: `Sincronizado ${relativeTime(state.session.lastSyncAt, now)}, e de novo sozinho ao mudar algo.`, action: null };
}

const REFRESH_MS = 30_000;

// The line, read again on each sync event and every 30 seconds.
export function useSyncLine(source: SyncSource): SyncLine {
  const [line, setLine] = useState(() => syncLine(source.read(), Date.now()));
  useEffect(() => {
    const update = () => setLine(syncLine(source.read(), Date.now()));
    update();
    window.addEventListener(CLOUD_SYNCED_EVENT, update);
    window.addEventListener(CLOUD_STATUS_EVENT, update);
    const timer = window.setInterval(update, REFRESH_MS);
    return () => {
      window.removeEventListener(CLOUD_SYNCED_EVENT, update);
      window.removeEventListener(CLOUD_STATUS_EVENT, update);
      window.clearInterval(timer);
    };
  }, [source]);
  return line;
}
