// The page's one narration engine: it speaks a reading chunk after chunk through the platform's
// speaker and keeps the observable state every listen player draws. The chunks, the unit steps,
// the seek targets, the voice choice, the rates and the timer's times come from the core
// (narration.*); the engine only sequences utterances and keeps the state.
import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import type { Speaker } from './speaker';
import type { NarrationPlan, Settings, SystemVoice, VoiceChoice } from '../bridge/types/narration';

export type EngineStatus = 'idle' | 'playing' | 'paused';

export interface EngineState {
  supported: boolean;
  status: EngineStatus;
  sourceId: string | null;
  lang: string | null;
  chunk: number;
  total: number;
  unit: number | null;
  progress: number;
  rate: number;
  voices: SystemVoice[];
  voicesSettled: boolean; // the platform has answered its voice list
  voiceName: string | null;
  sleepEndsAt: number | null;
  continueNext: boolean;
  error: string | null;
}

export interface PlayRequest {
  id: string;
  lang: string;
  plan: NarrationPlan;
  onFinished?: () => void;
  // The rate to read at, as the core's rate table gives it (already within the engine's range).
  rate?: number;
}

export const NO_VOICE = 'Não há voz para ler este idioma.';
export const NO_TEXT = 'Não há texto para ler.';
export const VOICE_FAILED = 'A voz do aparelho não conseguiu ler este texto.';
export const TTS_KEY = 'kalamo.tts';
// An utterance that has not started by then never will: the speech service is missing or stuck.
export const START_TIMEOUT_MS = 10_000;

const QUIET_ERRORS = new Set(['canceled', 'cancelled', 'interrupted']);

// What the engine asks of the core; the bridge answers it (narration.*).
export interface NarrationCore {
  settings(stored: unknown): Promise<Settings>;
  voice(request: { language: string; voices: SystemVoice[]; supported: boolean; stored: Record<string, string> }): Promise<VoiceChoice>;
  engineRate(rate: number): Promise<number>;
  sleep(minutes: number, now: number): Promise<number | null>;
  continueValid(mark: { armedAt: number; sleepEndsAt: number | null }, now: number): Promise<boolean>;
}

export const bridgeCore: NarrationCore = {
  settings: (stored) => call('narration.settings', stored),
  voice: (request) => call('narration.voice', request),
  engineRate: (rate) => call('narration.engineRate', rate),
  sleep: (minutes, now) => call('narration.sleep', minutes, now),
  continueValid: (mark, now) => call('narration.continueValid', mark, now),
};

export interface EngineClock {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realClock: EngineClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

function readStored(): unknown {
  try {
    const raw = deviceStorage.getItem(TTS_KEY);
    return raw ? JSON.parse(raw) : null;
  } catch {
    return null;
  }
}

export class NarrationEngine {
  private state: EngineState;
  private readonly listeners = new Set<() => void>();
  private settings: Settings = { rate: 1, voices: {}, continueNext: false };
  private plan: NarrationPlan | null = null;
  private onFinished: (() => void) | undefined;
  private generation = 0;
  private startTimer: unknown = null;
  private sleepTimer: unknown = null;
  private armed: { armedAt: number; sleepEndsAt: number | null } | null = null;
  private carriedSleep: number | null = null;
  private voiceTag: string | null = null;
  readonly ready: Promise<void>;

  constructor(
    private readonly speaker: Speaker,
    private readonly core: NarrationCore = bridgeCore,
    private readonly clock: EngineClock = realClock,
  ) {
    this.state = {
      supported: speaker.supported(),
      status: 'idle',
      sourceId: null,
      lang: null,
      chunk: 0,
      total: 0,
      unit: null,
      progress: 0,
      rate: 1,
      voices: speaker.voices(),
      voicesSettled: speaker.voicesSettled(),
      voiceName: null,
      sleepEndsAt: null,
      continueNext: false,
      error: null,
    };
    speaker.onVoicesChanged(() => void this.voicesChanged());
    this.ready = core
      .settings(readStored())
      .then((s) => {
        this.settings = s;
        this.set({ rate: s.rate, continueNext: s.continueNext });
      })
      .catch(() => undefined);
  }

  getState = (): EngineState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // The voice the engine reads `lang` with, and every system voice for it. Kept until the voice
  // list or a stored choice changes: a browser may list thousands of voices.
  voiceFor(lang: string): Promise<VoiceChoice> {
    let choice = this.voiceCache.get(lang);
    if (!choice) {
      choice = this.core.voice({
        language: lang,
        voices: this.speaker.voices(),
        supported: this.speaker.supported(),
        stored: this.settings.voices,
      });
      choice.catch(() => this.voiceCache.delete(lang));
      this.voiceCache.set(lang, choice);
    }
    return choice;
  }

  // Asks the platform for its voices again when it named none: its speech service may have
  // started since.
  refreshVoices(): void {
    if (this.state.voicesSettled && this.state.voices.length === 0) this.speaker.refresh();
  }

  async play(request: PlayRequest): Promise<void> {
    this.cancelSpeech();
    await this.ready;
    const carried = this.carriedSleep;
    this.carriedSleep = null;
    const choice = await this.voiceFor(request.lang);
    const base = { sourceId: request.id, lang: request.lang, chunk: 0, unit: null, progress: 0 };
    if (choice.tag === null) return this.finishWith({ ...base, total: 0 }, NO_VOICE);
    if (request.plan.chunks.length === 0) return this.finishWith({ ...base, total: 0 }, NO_TEXT);
    this.clearSleep();
    if (request.rate !== undefined && Number.isFinite(request.rate)) {
      this.settings = { ...this.settings, rate: request.rate };
      this.store();
      this.set({ rate: request.rate });
    }
    this.plan = request.plan;
    this.onFinished = request.onFinished;
    this.voiceTag = choice.tag;
    this.set({ ...base, total: request.plan.chunks.length, voiceName: choice.chosen?.name ?? null, error: null });
    this.chosen = choice.chosen;
    if (carried !== null && carried > this.clock.now()) this.armSleep(carried);
    this.speakChunk(0);
  }

  next(): void {
    if (!this.plan || this.state.status === 'idle') return;
    const to = this.plan.chunks[this.state.chunk]?.next ?? null;
    if (to === null) this.finish();
    else this.moveTo(to);
  }

  prev(): void {
    if (!this.plan || this.state.status === 'idle') return;
    this.moveTo(this.plan.chunks[this.state.chunk]?.previous ?? 0);
  }

  seek(fraction: number): void {
    if (!this.plan || this.state.status === 'idle') return;
    const f = Number.isFinite(fraction) ? Math.min(1, Math.max(0, fraction)) : 0;
    const target = f * this.plan.characters;
    const found = this.plan.chunks.findIndex((c) => c.end > target);
    this.moveTo(found < 0 ? this.plan.chunks.length - 1 : found);
  }

  pause(): void {
    if (this.state.status !== 'playing') return;
    this.cancelSpeech();
    this.set({ status: 'paused' });
  }

  resume(): void {
    if (!this.plan || this.state.status === 'idle') return;
    this.speakChunk(this.state.chunk);
  }

  toggle(): void {
    if (this.state.status === 'playing') this.pause();
    else this.resume();
  }

  stop(): void {
    this.cancelSpeech();
    this.clearSleep();
    this.plan = null;
    this.onFinished = undefined;
    this.set({ status: 'idle', sourceId: null, lang: null, chunk: 0, total: 0, unit: null, progress: 0, voiceName: null, error: null });
  }

  stopIf(sourceId: string): void {
    if (this.state.sourceId === sourceId && (this.state.status !== 'idle' || this.state.error)) this.stop();
  }

  async setRate(rate: number): Promise<void> {
    const r = await this.core.engineRate(rate).catch(() => 1);
    this.settings = { ...this.settings, rate: r };
    this.store();
    this.set({ rate: r });
    if (this.state.status === 'playing') this.speakChunk(this.state.chunk);
  }

  async setVoice(name: string | null): Promise<void> {
    const lang = this.state.lang;
    if (!lang) return;
    const primary = (await this.voiceFor(lang)).language;
    const voices = { ...this.settings.voices };
    if (name) voices[primary] = name;
    else delete voices[primary];
    this.settings = { ...this.settings, voices };
    this.store();
    this.voiceCache.clear();
    const choice = await this.voiceFor(lang);
    this.chosen = choice.chosen;
    this.set({ voiceName: choice.chosen?.name ?? null });
    if (this.state.status === 'playing') this.speakChunk(this.state.chunk);
  }

  async setSleep(minutes: number | null): Promise<void> {
    if (minutes === null || this.state.status === 'idle') {
      this.clearSleep();
      return;
    }
    const deadline = await this.core.sleep(minutes, this.clock.now());
    if (deadline === null) this.clearSleep();
    else this.armSleep(deadline);
  }

  // Stops playback at `deadline` (ms since the epoch). setSleep's minutes end here; tests set a
  // near deadline directly instead of waiting minutes.
  armSleep(deadline: number): void {
    this.clearSleep();
    this.sleepTimer = this.clock.setTimeout(() => this.sleepEnded(), Math.max(0, deadline - this.clock.now()));
    this.set({ sleepEndsAt: deadline });
  }

  setContinueNext(flag: boolean): void {
    this.settings = { ...this.settings, continueNext: flag };
    this.store();
    this.set({ continueNext: flag });
  }

  armContinue(): void {
    this.armed = { armedAt: this.clock.now(), sleepEndsAt: this.state.sleepEndsAt };
  }

  // True when a finished chapter handed its reading over within the last seconds; the next play
  // then carries the sleep deadline over.
  async consumeContinue(): Promise<boolean> {
    const mark = this.armed;
    this.armed = null;
    if (!mark) return false;
    const fresh = await this.core.continueValid(mark, this.clock.now()).catch(() => false);
    if (fresh) this.carriedSleep = mark.sleepEndsAt;
    return fresh;
  }

  // The page is going away: nothing may keep speaking.
  unload(): void {
    this.cancelSpeech();
  }

  private chosen: SystemVoice | null = null;
  private readonly voiceCache = new Map<string, Promise<VoiceChoice>>();

  private moveTo(index: number): void {
    if (this.state.status === 'paused') {
      this.set(this.positionAt(index));
      return;
    }
    this.speakChunk(index);
  }

  private positionAt(index: number): Partial<EngineState> {
    const chunk = this.plan?.chunks[index];
    return { chunk: index, unit: chunk?.unit ?? null, progress: chunk?.progress ?? 0 };
  }

  private speakChunk(index: number): void {
    const plan = this.plan;
    const chunk = plan?.chunks[index];
    if (!plan || !chunk) return;
    this.cancelSpeech();
    const generation = ++this.generation;
    const mine = () => generation === this.generation;
    this.set({ status: 'playing', ...this.positionAt(index), voiceName: this.chosen?.name ?? null, error: null });
    this.startTimer = this.clock.setTimeout(() => {
      if (mine()) this.fail();
    }, START_TIMEOUT_MS);
    this.speaker.speak(
      {
        text: chunk.text,
        voice: this.chosen?.name ?? null,
        lang: this.chosen?.lang ?? this.voiceTag ?? this.state.lang ?? '',
        rate: this.state.rate,
      },
      {
        onStart: () => {
          if (!mine()) return;
          this.clearStartTimer();
          this.set(this.positionAt(index));
        },
        onEnd: () => {
          if (!mine()) return;
          this.clearStartTimer();
          if (index + 1 < plan.chunks.length) this.speakChunk(index + 1);
          else this.finish();
        },
        onError: (error) => {
          if (!mine()) return;
          this.clearStartTimer();
          if (!QUIET_ERRORS.has(error)) this.fail();
        },
      },
    );
  }

  private finish(): void {
    this.cancelSpeech();
    const done = this.onFinished;
    this.onFinished = undefined;
    this.set({ status: 'idle' });
    done?.();
  }

  private fail(): void {
    this.cancelSpeech();
    this.clearSleep();
    this.set({ status: 'idle', error: VOICE_FAILED });
  }

  private finishWith(at: Partial<EngineState>, error: string): void {
    this.plan = null;
    this.set({ ...at, status: 'idle', error });
  }

  private sleepEnded(): void {
    this.sleepTimer = null;
    if (this.state.status !== 'idle') this.stop();
    else this.set({ sleepEndsAt: null });
  }

  private clearSleep(): void {
    if (this.sleepTimer !== null) this.clock.clearTimeout(this.sleepTimer);
    this.sleepTimer = null;
    if (this.state.sleepEndsAt !== null) this.set({ sleepEndsAt: null });
  }

  private clearStartTimer(): void {
    if (this.startTimer !== null) this.clock.clearTimeout(this.startTimer);
    this.startTimer = null;
  }

  private cancelSpeech(): void {
    this.generation++;
    this.clearStartTimer();
    this.speaker.cancel();
  }

  private async voicesChanged(): Promise<void> {
    this.voiceCache.clear();
    const voices = this.speaker.voices();
    this.set({ voices, supported: this.speaker.supported(), voicesSettled: this.speaker.voicesSettled() });
    if (!this.state.lang) return;
    const choice = await this.voiceFor(this.state.lang).catch(() => null);
    if (!choice) return;
    this.chosen = choice.chosen;
    this.set({ voiceName: choice.chosen?.name ?? null });
  }

  private store(): void {
    try {
      deviceStorage.setItem(TTS_KEY, JSON.stringify(this.settings));
    } catch {
      // device settings are optional
    }
  }

  private set(patch: Partial<EngineState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l();
  }
}
