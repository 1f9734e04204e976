// The slides of a passage as the core builds them, and the panel's summary of them.
import type { Deck } from '../bridge/types/deck';

// "3 lâminas: capa, 1 de texto e encerramento."
export function deckSummary(deck: Deck): string {
  const text = deck.slides.filter((s) => s.kind === 'text').length;
  const points = deck.slides.filter((s) => s.kind === 'points').length;
  return `${deck.slides.length} lâminas: capa, ${text} de texto${points ? `, ${points} de tópicos` : ''} e encerramento.`;
}
