// Runs as the page's first script, before anything is drawn: applies the reading appearance
// from the device-storage snapshot the host injected. Never throws.
import { applyLook, systemPrefersDark } from '../prefs/apply';
import { PREFS_STORAGE_KEY } from '../prefs/readingPrefs';
import { bootLook } from './bootLook';

try {
  const snapshot = (window as { __KALAMO_DEVICE__?: Record<string, string> }).__KALAMO_DEVICE__;
  applyLook(bootLook(snapshot?.[PREFS_STORAGE_KEY], systemPrefersDark()));
} catch {
  // the built-in look stays
}
