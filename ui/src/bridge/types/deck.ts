// The slides of a passage as the core builds them.

export type DeckSlide =
  | { kind: 'title' | 'closing'; title: string; subtitle: string }
  | { kind: 'text'; reference: string; text: string; version: string }
  | { kind: 'points'; title: string; points: string[] };

export interface Deck {
  title: string;
  slides: DeckSlide[];
}

export interface DeckOptions {
  outline?: string | null;
  includeNotes?: boolean;
}
