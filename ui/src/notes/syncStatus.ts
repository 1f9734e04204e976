// The sync state the notes panel reports: the account's session and the last automatic sync's
// error, read from the core and read again whenever a sync ends.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { relativeTime } from './noteText';

export const CLOUD_SYNCED_EVENT = 'kalamo:cloud-synced';
const CLOUD_STATUS_EVENT = 'kalamo:cloud-status';

interface SyncState {
  session: { lastSyncAt: number } | null;
  lastError: string | null;
}

export interface SyncSource {
  read(): SyncState;
  syncNow(): void;
  // Called when the state changed (optional: sources without it are read on the sync events).
  subscribe?(listener: () => void): () => void;
}

// The core's account state, refreshed on every sync event.
export const cloudSource: SyncSource = (() => {
  let state: SyncState = { session: null, lastError: null };
  const listeners = new Set<() => void>();
  let started = false;
  const refresh = () =>
    call('cloud.status')
      .then((s) => {
        state = { session: s.session, lastError: s.lastError };
        listeners.forEach((l) => l());
      })
      .catch(() => undefined);
  const start = () => {
    if (started) return;
    started = true;
    window.addEventListener(CLOUD_STATUS_EVENT, () => void refresh());
    window.addEventListener(CLOUD_SYNCED_EVENT, () => void refresh());
    void refresh();
  };
  return {
    read() {
      start();
      return state;
    },
    syncNow() {
      call('cloud.syncNow').catch(() => undefined);
    },
    subscribe(listener) {
      start();
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
})();

type SyncLine = { text: string; action: 'signIn' | 'retry' | null };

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
    const unsubscribe = source.subscribe?.(update);
    return () => {
      unsubscribe?.();
      window.removeEventListener(CLOUD_SYNCED_EVENT, update);
      window.removeEventListener(CLOUD_STATUS_EVENT, update);
      window.clearInterval(timer);
    };
  }, [source]);
  return line;
}
