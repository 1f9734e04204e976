import { memo } from 'react';

import type { PageKind, Tab } from './location';

const GROUPS: { label: string; chips: { page: PageKind; tab: Tab; label: string }[] }[] = [
  {
    label: 'Estudo',
    chips: [
      { page: 'devotional', tab: 'devocional', label: 'Devocional' },
      { page: 'plans', tab: 'planos', label: 'Planos' },
    ],
  },
  {
    label: 'Biblioteca',
    chips: [
      { page: 'books', tab: 'livros', label: 'Livros' },
      { page: 'hymnal', tab: 'hinario', label: 'Hinário' },
    ],
  },
];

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
