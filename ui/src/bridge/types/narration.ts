// Narration as the core answers it (`narration.*`, `speech.*`): what the listen player reads
// (narration items: a verse, a paragraph or a heading), the plan of chunks the core cuts them
// into (each of at most 200 characters, carrying its item's unit) with their steps, the voice
// choice, the rate table and the stored settings; the system speech's voices and utterances.
import type { DevotionalReading } from './home';
import type { PassageView } from './reader';

export interface NarrationItem {
  // A verse number, a paragraph index, or null for headings.
  unit: number | null;
  text: string;
}

export interface PlanChunk {
  index: number;
  unit: number | null;
  text: string;
  end: number; // characters up to the end of this chunk
  progress: number; // share of the text before this chunk
  next: number | null; // the chunk "next" goes to; null: playback finishes
  previous: number; // the chunk "previous" goes to
}

export interface NarrationPlan {
  sourceId: string | null;
  characters: number;
  chunks: PlanChunk[];
}

export interface VoiceChoice {
  language: string; // the primary language the stored choice is kept under
  tag: string | null; // null: no system voice reads the language
  candidates: SystemVoice[]; // best first; a voice before its variants
  chosen: SystemVoice | null;
  reason: string | null; // why no system voice reads the language
}

export interface Settings {
  rate: number;
  voices: Record<string, string>;
  continueNext: boolean;
}

// A passage is read in its main version, or in `version`, another of its columns.
export type NarrationRequest = { items: NarrationItem[] } | { passage: PassageView; version?: string } | { devotional: DevotionalReading };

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

export interface SystemVoice {
  name: string;
  lang: string;
  offline: boolean;
  isDefault: boolean;
  variant?: boolean; // a synthesizer's variation of another voice (espeak-ng's "+Adam")
}

export interface Utterance {
  text: string;
  voice: string | null;
  lang: string;
  rate: number;
}
