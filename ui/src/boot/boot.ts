// Runs as the page's first script, before anything is drawn: applies the reading appearance
// from the device-storage snapshot the host injected, and sets a browser's voice list loading.
// Never throws.
import { applyLook, systemPrefersDark } from '../prefs/apply';
import { PREFS_STORAGE_KEY } from '../prefs/readingPrefs';
import { bootLook } from './bootLook';

try {
  const snapshot = (window as { __KALAMO_DEVICE__?: Record<string, string> }).__KALAMO_DEVICE__;
  applyLook(bootLook(snapshot?.[PREFS_STORAGE_KEY], systemPrefersDark()));
} catch {
  // the built-in look stays
}

// A browser loads its voice list the first time a page asks for it, and holds every utterance
// until the list is there (Chromium over speech-dispatcher: about a second for espeak-ng's
// thousands of voices). Asked now, it is on its way while the page is still loading. The desktop
// speaks through the core instead.
try {
  if (!(window as { qt?: unknown }).qt) window.speechSynthesis?.getVoices();
} catch {
  // no speech synthesis here
}
