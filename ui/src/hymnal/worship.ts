// Worship mode shows one stanza per screen; a heading stanza (kind label, not sung) goes on the
// screen of the stanza that follows it instead of taking a screen of its own.
import type { Stanza } from '../bridge/types/hymnal';

interface WorshipScreen {
  heading: string | null;
  stanza: Stanza | null;
}

export function worshipScreens(stanzas: Stanza[]): WorshipScreen[] {
  const screens: WorshipScreen[] = [];
  let heading: string | null = null;
  for (const s of stanzas) {
    if (s.kind === 'label') {
      const text = s.lines.join(' ');
      heading = heading ? `${heading} ${text}` : text;
      continue;
    }
    screens.push({ heading, stanza: s });
    heading = null;
  }
  if (heading !== null || screens.length === 0) screens.push({ heading, stanza: null });
  return screens;
}
