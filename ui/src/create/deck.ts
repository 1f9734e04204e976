// The slides of a passage as the core builds them, and the panel's summary of them.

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

// "3 lâminas: capa, 1 de texto e encerramento."
export function deckSummary(deck: Deck): string {
  const text = deck.slides.filter((s) => s.kind === 'text').length;
  const points = deck.slides.filter((s) => s.kind === 'points').length;
  return `${deck.slides.length} lâminas: capa, ${text} de texto${points ? `, ${points} de tópicos` : ''} e encerramento.`;
}
