// Where each navigation destination leads.
import { screenLocation, type Location } from './location';
import { destinationScreens, type DestinationId, type PageKind } from './screens';

export const FALLBACK_REF = 'Romanos 8:1-4';

// Where a destination leads from the current page: the screen shown when it is one of the
// destination's, else its first; null = stay (Ler on the reader). `lastRef` is read only for "Ler".
export async function destinationLocation(
  id: DestinationId,
  page: PageKind,
  lastRef: () => Promise<string | null>,
): Promise<Location | null> {
  if (id === 'read') {
    if (page === 'desk') return null;
    let ref: string | null = null;
    try {
      ref = await lastRef();
    } catch {
      ref = null;
    }
    return { ref: ref && ref.trim() ? ref : FALLBACK_REF };
  }
  const screens = destinationScreens(id);
  const shown = screens.find((s) => s.kind === page) ?? screens[0];
  return shown.kind === 'desk' ? null : screenLocation(shown.kind);
}
