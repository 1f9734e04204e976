// The page's screens, one row each: the location's `tab` that opens it, the navigation
// destination it belongs to, its section chip and its command palette entry. The location,
// the navigation bar, the chips and the palette all read this list; the shell's page table
// (App.tsx) names each screen's component, and the compiler asks for a new row's.
import type { IconName } from '../common/icons';

export const DESTINATIONS = [
  { id: 'home', label: 'Início', icon: 'home' },
  { id: 'read', label: 'Ler', icon: 'read' },
  { id: 'notes', label: 'Notas', icon: 'notes' },
  { id: 'study', label: 'Estudo', icon: 'study' },
  { id: 'library', label: 'Biblioteca', icon: 'library' },
] as const satisfies readonly { id: string; label: string; icon: IconName }[];

export type DestinationId = (typeof DESTINATIONS)[number]['id'];

interface ScreenRow {
  kind: string;
  // null: the home page without a reference, the reader with one.
  tab: string | null;
  destination: DestinationId;
  // The chip among the destination's other screens.
  chip?: string;
  // "Navegar" in the command palette, except on the pages listed.
  palette?: { label: string; except?: readonly string[] };
}

// A destination opens its first screen here, or stays on the one shown.
export const SCREENS = [
  { kind: 'home', tab: null, destination: 'home', palette: { label: 'Início' } },
  { kind: 'desk', tab: null, destination: 'read' },
  { kind: 'search', tab: 'busca', destination: 'read' },
  { kind: 'notes', tab: 'notas', destination: 'notes' },
  { kind: 'devotional', tab: 'devocional', destination: 'study', chip: 'Devocional', palette: { label: 'Devocional', except: ['notes'] } },
  { kind: 'plans', tab: 'planos', destination: 'study', chip: 'Planos' },
  { kind: 'books', tab: 'livros', destination: 'library', chip: 'Livros' },
  { kind: 'hymnal', tab: 'hinario', destination: 'library', chip: 'Hinário', palette: { label: 'Hinário', except: ['notes'] } },
] as const satisfies readonly ScreenRow[];

type Screen = (typeof SCREENS)[number];
export type PageKind = Screen['kind'];
export type Tab = NonNullable<Screen['tab']>;

// The screens a destination holds, in the table's order.
export function destinationScreens(id: DestinationId): Screen[] {
  return SCREENS.filter((s) => s.destination === id);
}
