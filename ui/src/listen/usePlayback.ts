// A listen player's device playback: the reading spoken by the page's narration engine at the
// rate stored for the voice's kind and language, going on into the next reading when the last
// one handed over, and the sleep timer's time left as the core words it.
import { useCallback, useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import type { NarrationPlan, VoiceKind } from '../bridge/types/narration';
import { narrationEngine } from './narration';
import { rateTable } from './plan';

export interface ContinueOption {
  hasNext: boolean;
  goNext: () => void;
}

// The rate table of a kind of voice for a language; `reload` after a stored rate changes.
export function useRates(kind: VoiceKind, lang: string) {
  const [version, setVersion] = useState(0);
  const table = useAsync(() => rateTable(kind, lang), [kind, lang, version]);
  const rates = table.value && table.value.kind === kind ? table.value : null;
  return { rates, reload: () => setVersion((v) => v + 1) };
}

// Reading on into the next chapter once this one ends (device or server audio), when the user
// asked for it.
export function useHandOver(continueOption: ContinueOption | undefined): () => void {
  const engine = narrationEngine();
  return useCallback(() => {
    if (continueOption?.hasNext && engine.getState().continueNext) {
      engine.armContinue();
      continueOption.goNext();
    }
  }, [engine, continueOption]);
}

export function usePlayback(options: {
  plan: NarrationPlan | null | undefined;
  lang: string;
  handOver: () => void;
  beforePlay: () => void;
}) {
  const { plan, lang, handOver, beforePlay } = options;
  const engine = narrationEngine();
  const sourceId = plan?.sourceId ?? null;

  // `rate`: the device rate already at hand, so that pressing play waits for no call.
  const play = useCallback(
    async (rate?: number) => {
      if (!plan || !sourceId) return;
      beforePlay();
      const read = rate ?? (await rateTable('system', lang)).rate;
      await engine.play({ id: sourceId, lang, plan, onFinished: handOver, rate: read });
    },
    [plan, sourceId, lang, engine, handOver, beforePlay],
  );

  // The next chapter's player goes on reading when the last one handed over.
  const latestPlay = useRef(play);
  useEffect(() => {
    latestPlay.current = play;
  });
  useAsync(
    plan && sourceId
      ? async () => {
          if (await engine.consumeContinue()) await latestPlay.current();
        }
      : null,
    [sourceId],
  );

  // Leaving the player stops its source.
  useEffect(() => {
    if (!sourceId) return;
    return () => engine.stopIf(sourceId);
  }, [engine, sourceId]);

  return { engine, sourceId, play };
}

// The sleep timer's time left, as the core words it, refreshed every second.
export function useSleepLeft(deadline: number | null): string | null {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    if (deadline === null) return;
    const timer = setInterval(() => setTick((n) => n + 1), 1000);
    return () => clearInterval(timer);
  }, [deadline]);
  const left = useAsync(deadline === null ? null : () => call('narration.sleepLeft', deadline, Date.now()), [deadline, tick]);
  return deadline === null ? null : (left.value ?? null);
}
