import { describe, expect, it } from 'vitest';

import { NarrationEngine, NO_TEXT, NO_VOICE, START_TIMEOUT_MS, VOICE_FAILED, type EngineClock, type NarrationCore } from './engine';
import type { NarrationPlan, SystemVoice, Utterance } from '../bridge/types/narration';
import type { Speaker, UtteranceEvents } from './speaker';

// A speaker of our own that records what it was asked to say; the test plays the platform's part
// by starting, ending or failing the utterances.
class RecordingSpeaker implements Speaker {
  said: { utterance: Utterance; events: UtteranceEvents }[] = [];
  cancels = 0;
  constructor(private readonly list: SystemVoice[] = [{ name: 'Portuguese (Brazil)', lang: 'pt-BR', offline: true, isDefault: false }]) {}
  supported = () => true;
  voices = () => this.list;
  voicesSettled = () => true;
  onVoicesChanged: (listener: () => void) => void = () => undefined;
  refresh = () => undefined;
  speak = (utterance: Utterance, events: UtteranceEvents) => void this.said.push({ utterance, events });
  cancel = () => void this.cancels++;
  get last() {
    return this.said[this.said.length - 1];
  }
  // The newest utterance runs to its end.
  finishLast() {
    this.last.events.onStart();
    this.last.events.onEnd();
  }
}

class ManualClock implements EngineClock {
  time = 1_000_000;
  private timers: { at: number; fn: () => void; id: number }[] = [];
  private nextId = 0;
  now = () => this.time;
  setTimeout = (fn: () => void, ms: number) => {
    const id = ++this.nextId;
    this.timers.push({ at: this.time + ms, fn, id });
    return id;
  };
  clearTimeout = (id: unknown) => {
    this.timers = this.timers.filter((t) => t.id !== id);
  };
  advance(ms: number) {
    this.time += ms;
    const due = this.timers.filter((t) => t.at <= this.time);
    this.timers = this.timers.filter((t) => t.at > this.time);
    for (const t of due) t.fn();
  }
}

// Fixed answers in place of the core: Portuguese and English have a tag, Syriac none.
const core: NarrationCore = {
  settings: () => Promise.resolve({ rate: 1, voices: {}, continueNext: false }),
  voice: ({ language, voices }) => {
    const tag = language === 'syc' ? null : language === 'pt' ? 'pt-BR' : 'en-US';
    const candidates = voices.filter((v) => tag && v.lang === tag);
    return Promise.resolve({ language, tag, candidates, chosen: candidates[0] ?? null, reason: null });
  },
  engineRate: (rate) => Promise.resolve(Math.round(rate * 20) / 20),
  sleep: (minutes, now) => Promise.resolve(now + minutes * 60_000),
  continueValid: (mark, now) => Promise.resolve(now - mark.armedAt <= 15_000),
};

// Title, verse 1 in two chunks, verse 2, verse 3: 10 characters each.
const psalm: NarrationPlan = {
  sourceId: 'passage:livre:Salmos 23',
  characters: 50,
  chunks: [
    { index: 0, unit: null, text: 'Salmos 23.', end: 10, progress: 0, next: 1, previous: 0 },
    { index: 1, unit: 1, text: 'O Senhor é', end: 20, progress: 0.2, next: 3, previous: 0 },
    { index: 2, unit: 1, text: 'meu pastor', end: 30, progress: 0.4, next: 3, previous: 1 },
    { index: 3, unit: 2, text: 'Deitar-me ', end: 40, progress: 0.6, next: 4, previous: 1 },
    { index: 4, unit: 3, text: 'Refrigera.', end: 50, progress: 0.8, next: null, previous: 3 },
  ],
};

async function playing(plan = psalm, lang = 'pt') {
  const speaker = new RecordingSpeaker();
  const clock = new ManualClock();
  const engine = new NarrationEngine(speaker, core, clock);
  let finished = 0;
  await engine.play({ id: plan.sourceId ?? 'x', lang, plan, onFinished: () => finished++ });
  return { speaker, clock, engine, finished: () => finished };
}

describe('narration engine', () => {
  it('speaks the chunks in order with the chosen voice and finishes at the end', async () => {
    const { speaker, engine, finished } = await playing();
    expect(speaker.last.utterance).toEqual({ text: 'Salmos 23.', voice: 'Portuguese (Brazil)', lang: 'pt-BR', rate: 1 });
    const seen: [number, number | null, number][] = [];
    for (let i = 0; i < 5; i++) {
      speaker.finishLast();
      const s = engine.getState();
      seen.push([s.chunk, s.unit, s.progress]);
    }
    expect(speaker.said.map((s) => s.utterance.text)).toEqual(psalm.chunks.map((c) => c.text));
    expect(seen.slice(0, 4)).toEqual([
      [1, 1, 0.2],
      [2, 1, 0.4],
      [3, 2, 0.6],
      [4, 3, 0.8],
    ]);
    expect(engine.getState().status).toBe('idle');
    expect(finished()).toBe(1);
  });

  it('ignores the events of utterances it has replaced', async () => {
    const { speaker, engine } = await playing();
    const first = speaker.last.events;
    engine.next();
    first.onEnd();
    first.onError('synthesis-failed');
    expect(engine.getState()).toMatchObject({ status: 'playing', chunk: 1, error: null });
    expect(speaker.said).toHaveLength(2);
  });

  it.each([
    // [from chunk, action, to chunk or "idle"]
    [0, 'next', 1],
    [1, 'next', 3],
    [2, 'next', 3],
    [4, 'next', 'idle'],
    [2, 'prev', 1],
    [1, 'prev', 0],
    [0, 'prev', 0],
    [0, 'seek 0.45', 2],
    [4, 'seek 0', 0],
    [0, 'seek 1', 4],
    [0, 'seek 7', 4],
    [3, 'seek -2', 0],
  ] as const)('from chunk %s, %s goes to %s', async (from, action, to) => {
    const { speaker, engine, finished } = await playing();
    for (let i = 0; i < from; i++) speaker.finishLast();
    if (action === 'next') engine.next();
    else if (action === 'prev') engine.prev();
    else engine.seek(Number(action.split(' ')[1]));
    if (to === 'idle') {
      expect(engine.getState().status).toBe('idle');
      expect(finished()).toBe(1);
    } else {
      expect(engine.getState()).toMatchObject({ status: 'playing', chunk: to, unit: psalm.chunks[to].unit });
      expect(speaker.last.utterance.text).toBe(psalm.chunks[to].text);
    }
  });

  it('pauses without speaking, moves while paused and resumes from the chunk start', async () => {
    const { speaker, engine } = await playing();
    speaker.finishLast();
    engine.toggle();
    expect(engine.getState().status).toBe('paused');
    const count = speaker.said.length;
    engine.next();
    expect(engine.getState()).toMatchObject({ status: 'paused', chunk: 3, unit: 2 });
    expect(speaker.said).toHaveLength(count);
    engine.toggle();
    expect(engine.getState().status).toBe('playing');
    expect(speaker.last.utterance.text).toBe('Deitar-me ');
  });

  it('keeps a quiet cancel quiet and turns a real failure or a silent platform into the error', async () => {
    const quiet = await playing();
    quiet.speaker.last.events.onError('interrupted');
    expect(quiet.engine.getState()).toMatchObject({ status: 'playing', error: null });

    const broken = await playing();
    broken.speaker.last.events.onError('synthesis-failed');
    expect(broken.engine.getState()).toMatchObject({ status: 'idle', error: VOICE_FAILED, sourceId: psalm.sourceId });

    const silent = await playing();
    silent.clock.advance(START_TIMEOUT_MS);
    expect(silent.engine.getState()).toMatchObject({ status: 'idle', error: VOICE_FAILED });
  });

  it.each([
    ['syc', psalm, NO_VOICE],
    ['pt', { sourceId: 'passage:x:Vazio', characters: 0, chunks: [] }, NO_TEXT],
  ])('a play in %s it cannot read ends idle with its reason', async (lang, plan, error) => {
    const { speaker, engine } = await playing(plan, lang);
    expect(engine.getState()).toMatchObject({ status: 'idle', error, sourceId: plan.sourceId });
    expect(speaker.said).toHaveLength(0);
  });

  it('re-speaks the current chunk at a new rate', async () => {
    const { speaker, engine } = await playing();
    speaker.finishLast();
    await engine.setRate(1.33);
    expect(speaker.last.utterance).toMatchObject({ text: 'O Senhor é', rate: 1.35 });
    expect(engine.getState().rate).toBe(1.35);
  });

  it('stops at the sleep deadline, carried over to the next chapter from when it was set', async () => {
    const { speaker, clock, engine } = await playing();
    await engine.setSleep(5);
    const deadline = engine.getState().sleepEndsAt;
    expect(deadline).toBe(clock.time + 5 * 60_000);
    speaker.last.events.onStart();
    clock.advance(60_000);
    engine.seek(1);
    speaker.finishLast();
    expect(engine.getState()).toMatchObject({ status: 'idle', sleepEndsAt: deadline });

    engine.setContinueNext(true);
    engine.armContinue();
    clock.advance(2_000);
    expect(await engine.consumeContinue()).toBe(true);
    expect(await engine.consumeContinue()).toBe(false);
    await engine.play({ id: 'passage:livre:Salmos 24', lang: 'pt', plan: psalm });
    expect(engine.getState()).toMatchObject({ status: 'playing', sleepEndsAt: deadline });
    speaker.last.events.onStart();
    clock.advance(deadline! - clock.time - 1);
    expect(engine.getState().status).toBe('playing');
    clock.advance(1);
    expect(engine.getState()).toMatchObject({ status: 'idle', sourceId: null, sleepEndsAt: null });
  });

  it('lets a stale hand-over lapse and a plain play clear the timer', async () => {
    const { clock, engine } = await playing();
    await engine.setSleep(10);
    engine.armContinue();
    clock.advance(16_000);
    expect(await engine.consumeContinue()).toBe(false);
    await engine.play({ id: 'passage:livre:Salmos 24', lang: 'pt', plan: psalm });
    expect(engine.getState().sleepEndsAt).toBeNull();
  });

  it('reads at the rate the play asks for and keeps it for the next one', async () => {
    const { speaker, engine } = await playing();
    await engine.play({ id: 'passage:livre:Salmos 24', lang: 'pt', plan: psalm, rate: 0.85 });
    expect(speaker.last.utterance.rate).toBe(0.85);
    await engine.play({ id: 'passage:livre:Salmos 25', lang: 'pt', plan: psalm });
    expect(speaker.last.utterance.rate).toBe(0.85);
  });

  it('reads at once while the voice list loads and with the chosen voice from the next chunk on', async () => {
    // A browser whose voice list has not arrived yet.
    class LateSpeaker extends RecordingSpeaker {
      late: SystemVoice[] = [];
      changed: (() => void)[] = [];
      override voices = () => this.late;
      override voicesSettled = () => this.late.length > 0;
      override onVoicesChanged = (listener: () => void) => void this.changed.push(listener);
    }
    const speaker = new LateSpeaker();
    const engine = new NarrationEngine(speaker, core, new ManualClock());
    await engine.play({ id: psalm.sourceId!, lang: 'pt', plan: psalm });
    // The system picks its voice for the language.
    expect(speaker.last.utterance).toMatchObject({ text: 'Salmos 23.', voice: null, lang: 'pt-BR' });

    speaker.late = [{ name: 'Portuguese (Brazil)', lang: 'pt-BR', offline: true, isDefault: false }];
    for (const listener of speaker.changed) listener();
    await new Promise((resolve) => setTimeout(resolve)); // the engine's new choice settles
    expect(engine.getState()).toMatchObject({ status: 'playing', chunk: 0, voiceName: 'Portuguese (Brazil)' });
    expect(speaker.said).toHaveLength(1); // the chunk being read is not started again
    speaker.finishLast();
    expect(speaker.last.utterance).toMatchObject({ text: 'O Senhor é', voice: 'Portuguese (Brazil)', lang: 'pt-BR' });
  });

  it('stops only its own source', async () => {
    const { engine } = await playing();
    engine.stopIf('devotional:7');
    expect(engine.getState().status).toBe('playing');
    engine.stopIf(psalm.sourceId!);
    expect(engine.getState()).toMatchObject({ status: 'idle', sourceId: null });
  });
});
