// The five navigation destinations and what each opens.
import type { Location, PageKind } from './location';

export type DestinationId = 'home' | 'read' | 'notes' | 'study' | 'library';

export interface Destination {
  id: DestinationId;
  label: string;
  current: PageKind[];
}

export const DESTINATIONS: Destination[] = [
  { id: 'home', label: 'Início', current: ['home'] },
  { id: 'read', label: 'Ler', current: ['desk'] },
  { id: 'notes', label: 'Notas', current: ['notes'] },
  { id: 'study', label: 'Estudo', current: ['devotional', 'plans'] },
  { id: 'library', label: 'Biblioteca', current: ['hymnal', 'books'] },
];

export const FALLBACK_REF = 'Romanos 8:1-4';

// Where a destination leads from the current page; null = stay (Ler on the reader). `lastRef`
// is read only for "Ler".
export async function destinationLocation(
  id: DestinationId,
  page: PageKind,
  lastRef: () => Promise<string | null>,
): Promise<Location | null> {
  switch (id) {
    case 'home':
      return {};
    case 'notes':
      return { tab: 'notas' };
    case 'study':
      return { tab: page === 'plans' ? 'planos' : 'devocional' };
    case 'library':
      return { tab: page === 'hymnal' ? 'hinario' : 'livros' };
    case 'read': {
      if (page === 'desk') return null;
      let ref: string | null = null;
      try {
        ref = await lastRef();
      } catch {
        ref = null;
      }
      return { ref: ref && ref.trim() ? ref : FALLBACK_REF };
    }
  }
}
