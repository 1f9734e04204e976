// Device storage as the page sees it: reads come from the snapshot the host injected (kept up
// to date in memory), writes update memory at once and go to the host without waiting. Failures
// are ignored: device settings are optional.
import { call } from './methods';

const values = new Map<string, string>();
try {
  const snapshot = typeof window !== 'undefined' ? window.__KALAMO_DEVICE__ : undefined;
  if (snapshot && typeof snapshot === 'object') {
    for (const [k, v] of Object.entries(snapshot)) if (typeof v === 'string') values.set(k, v);
  }
} catch {
  // empty storage
}

export const deviceStorage = {
  getItem(key: string): string | null {
    return values.get(key) ?? null;
  },
  setItem(key: string, value: string): void {
    values.set(key, value);
    call('device.set', key, value).catch(() => undefined);
  },
  removeItem(key: string): void {
    values.delete(key);
    call('device.remove', key).catch(() => undefined);
  },
};
