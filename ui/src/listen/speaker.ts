// The platform's speech synthesis as the narration engine sees it: a voice list, one utterance at
// a time with its start, end and error, and cancel. The desktop speaks through the core's speech
// engine (speech.*); a browser through its own speechSynthesis.
import { qtAvailable } from '../bridge/qtTransport';
import { call } from '../bridge/methods';
import type { SystemVoice, Utterance } from '../bridge/types/narration';

export interface UtteranceEvents {
  onStart(): void;
  onEnd(): void;
  // The platform's error code or message ("canceled", "interrupted", "synthesis-failed"...).
  onError(error: string): void;
}

export interface Speaker {
  supported(): boolean;
  voices(): SystemVoice[];
  // The platform has answered its voice list (which may be empty); until then the list may grow.
  voicesSettled(): boolean;
  // Voice lists may arrive late; the listener runs whenever the list changes or settles.
  onVoicesChanged(listener: () => void): void;
  // Asks the platform for its voices again (its speech service may have started since).
  refresh(): void;
  speak(utterance: Utterance, events: UtteranceEvents): void;
  cancel(): void;
}

// A browser that names no voice by then has none: it never says so.
const BROWSER_VOICES_SETTLE_MS = 5000;

// The browser's speechSynthesis. Chromium on Linux speaks through speech-dispatcher. Asking for
// the voices starts loading them (about a second for espeak-ng's thousands), so the speaker is
// made when the page opens and the first "Ouvir" does not wait for them.
export function browserSpeaker(): Speaker {
  const synth = typeof window !== 'undefined' && 'speechSynthesis' in window ? window.speechSynthesis : null;
  let list: SpeechSynthesisVoice[] = [];
  let listed: SystemVoice[] = [];
  let settled = false;
  const listeners: (() => void)[] = [];
  const read = () => {
    list = synth ? synth.getVoices() : [];
    listed = list.map((v) => ({ name: v.name, lang: v.lang, offline: v.localService, isDefault: v.default }));
    settled ||= list.length > 0 || !synth;
  };
  const changed = () => {
    for (const l of listeners) l();
  };
  read();
  synth?.addEventListener('voiceschanged', () => {
    read();
    settled = true;
    changed();
  });
  if (!settled)
    setTimeout(() => {
      if (settled) return;
      settled = true;
      changed();
    }, BROWSER_VOICES_SETTLE_MS);
  return {
    supported: () => synth !== null,
    voices: () => listed,
    voicesSettled: () => settled,
    onVoicesChanged: (l) => listeners.push(l),
    refresh() {
      const before = list.length;
      read();
      if (list.length !== before) changed();
    },
    speak(u, events) {
      if (!synth) {
        events.onError('unsupported');
        return;
      }
      const utterance = new SpeechSynthesisUtterance(u.text);
      utterance.lang = u.lang;
      utterance.rate = u.rate;
      const voice = u.voice ? list.find((v) => v.name === u.voice) : undefined;
      if (voice) utterance.voice = voice;
      utterance.onstart = () => events.onStart();
      utterance.onend = () => events.onEnd();
      utterance.onerror = (e) => events.onError(e.error);
      synth.speak(utterance);
    },
    cancel() {
      synth?.cancel();
    },
  };
}

interface SpeechEvent {
  id: number;
  type: 'start' | 'end' | 'error';
  message?: string;
}

// The desktop program's speech engine: the voice list and utterances through the bridge, their
// start, end and error as `kalamo:speech` events.
export function desktopSpeaker(): Speaker {
  let listed: SystemVoice[] = [];
  let available = true;
  let settled = false;
  let asking = false;
  const listeners: (() => void)[] = [];
  const pending = new Map<number, UtteranceEvents>();
  // Events that came before the id of their utterance did (kept for the last few ids only).
  const early = new Map<number, SpeechEvent[]>();
  let current: { id: number | null; events: UtteranceEvents; cancelled: boolean } | null = null;

  const ask = () => {
    if (asking) return;
    asking = true;
    call('speech.voices')
      .then(
        (answer) => {
          available = answer.supported;
          listed = answer.voices;
        },
        () => {
          available = false;
        },
      )
      .finally(() => {
        asking = false;
        settled = true;
        for (const l of listeners) l();
      });
  };
  ask();

  const deliver = (detail: SpeechEvent, events: UtteranceEvents) => {
    if (detail.type === 'start') events.onStart();
    else {
      pending.delete(detail.id);
      if (detail.type === 'end') events.onEnd();
      else events.onError(detail.message ?? 'synthesis-failed');
    }
  };
  window.addEventListener('kalamo:speech', (e) => {
    const detail = (e as CustomEvent<SpeechEvent>).detail;
    const events = pending.get(detail.id);
    if (events) deliver(detail, events);
    else {
      early.set(detail.id, [...(early.get(detail.id) ?? []), detail]);
      for (const id of early.keys()) if (id < detail.id - 8) early.delete(id);
    }
  });

  return {
    supported: () => available,
    voices: () => listed,
    voicesSettled: () => settled,
    onVoicesChanged: (l) => listeners.push(l),
    refresh: ask,
    speak(u, events) {
      const mine = { id: null as number | null, events, cancelled: false };
      current = mine;
      call('speech.speak', u)
        .then((id) => {
          if (mine.cancelled) return;
          mine.id = id;
          pending.set(id, events);
          const before = early.get(id) ?? [];
          early.delete(id);
          for (const detail of before) if (pending.get(id) === events) deliver(detail, events);
        })
        .catch((e: unknown) => {
          if (!mine.cancelled) events.onError(e instanceof Error ? e.message : String(e));
        });
    },
    cancel() {
      if (current) current.cancelled = true;
      if (current?.id != null) pending.delete(current.id);
      current = null;
      call('speech.cancel').catch(() => undefined);
    },
  };
}

export function platformSpeaker(): Speaker {
  return qtAvailable() ? desktopSpeaker() : browserSpeaker();
}
