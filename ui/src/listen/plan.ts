// What a listen player reads and the speeds it offers, as the core answers them.

import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { idle } from '../common/idle';
import { useAsync } from '../common/useAsync';
import type { NarrationPlan, NarrationRequest, RateTable, VoiceKind } from '../bridge/types/narration';

export const RATES_KEY = 'kalamo.rates';

// One plan per reading record and version: the reader's desk and its player ask for the same
// passage.
const plans = new WeakMap<object, Map<string, Promise<NarrationPlan>>>();

function recordOf(request: NarrationRequest): object {
  return 'passage' in request ? request.passage : 'devotional' in request ? request.devotional : request.items;
}

export function planFor(request: NarrationRequest): Promise<NarrationPlan> {
  const record = recordOf(request);
  const version = ('passage' in request && request.version) || '';
  let byVersion = plans.get(record);
  if (!byVersion) plans.set(record, (byVersion = new Map<string, Promise<NarrationPlan>>()));
  let plan = byVersion.get(version);
  if (!plan) {
    plan = call('narration.plan', request);
    byVersion.set(version, plan);
  }
  return plan;
}

// The plan of `request`: undefined while it is on its way, null when there is none (no request,
// or the core refused it).
export function usePlan(request: NarrationRequest | null): NarrationPlan | null | undefined {
  // The record and the version identify the request; it is asked once the page has drawn the
  // passage it is for.
  const record = request ? recordOf(request) : null;
  const version = request && 'passage' in request ? (request.version ?? '') : '';
  const plan = useAsync(
    request
      ? async (signal) => {
          await idle(signal);
          return planFor(request).catch(() => null);
        }
      : null,
    [record, version],
  );
  // The last plan stays until the next one arrives, so a reloaded passage does not blink.
  return request ? plan.value : null;
}

export function storedRates(): Record<string, unknown> {
  try {
    const parsed: unknown = JSON.parse(deviceStorage.getItem(RATES_KEY) ?? '{}');
    return parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export function storeRate(key: string, rate: number | null): void {
  const rates = storedRates();
  if (rate === null) delete rates[key];
  else rates[key] = rate;
  try {
    deviceStorage.setItem(RATES_KEY, JSON.stringify(rates));
  } catch {
    // device settings are optional
  }
}

export function rateTable(kind: VoiceKind, language: string): Promise<RateTable> {
  return call('narration.rates', { kind, language, stored: storedRates() });
}
