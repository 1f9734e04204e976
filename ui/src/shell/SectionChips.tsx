import { memo } from 'react';

import { DESTINATIONS, SCREENS, type PageKind, type Tab } from './screens';

// A destination of several screens shows them as chips.
const GROUPS = DESTINATIONS.map((d) => ({
  label: d.label,
  chips: SCREENS.flatMap((s) => (s.destination === d.id && 'chip' in s && s.tab ? [{ page: s.kind, tab: s.tab, label: s.chip }] : [])),
})).filter((g) => g.chips.length > 0);

function SectionChipsOf(props: { page: PageKind; onOpen: (tab: Tab) => void }) {
  const group = GROUPS.find((g) => g.chips.some((c) => c.page === props.page));
  if (!group) return null;
  return (
    // A landmark of its own, like the main navigation, so that nothing on the page lies outside one.
    <nav className="chips" aria-label={group.label}>
      {group.chips.map((c) => (
        <button
          key={c.tab}
          type="button"
          className="chip"
          aria-pressed={c.page === props.page}
          onClick={() => c.page !== props.page && props.onOpen(c.tab)}
        >
          {c.label}
        </button>
      ))}
    </nav>
  );
}

// Drawn again only when its props change.
export const SectionChips = memo(SectionChipsOf);
