// What a listen player reads and the speeds it offers, as the core answers them.
import type { NarrationItem } from '../create/narration';
import type { DevotionalReading } from '../home/types';
import type { PassageView } from '../reader/types';

export type NarrationRequest = { items: NarrationItem[] } | { passage: PassageView } | { devotional: DevotionalReading };

export type VoiceKind = 'system' | 'server' | 'cloned';

export interface RateTable {
  key: string; // "<kind>:<language>" in kalamo.rates
  kind: VoiceKind;
  language: string;
  minimum: number;
  maximum: number;
  step: number;
  defaultRate: number;
  rate: number; // the stored rate, else the default
  rateText: string;
  scope: string;
  steps: { rate: number; text: string }[];
}

export const RATES_KEY = 'kalamo.rates';
