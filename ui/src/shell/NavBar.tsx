import { memo } from 'react';

import { DESTINATIONS, destinationScreens, type DestinationId, type PageKind } from './screens';
import { Brand, Icon } from '../common/icons';
import type { Layout } from '../common/viewport';

function NavBarOf(props: { layout: Layout; page: PageKind; onSelect: (id: DestinationId) => void }) {
  const { layout, page } = props;
  return (
    <nav className={`nav nav-${layout}`} aria-label="Navegação principal">
      {layout === 'wide' && <Brand className="nav-brand" size={36} />}
      <ul>
        {DESTINATIONS.map((d) => {
          const current = destinationScreens(d.id).some((s) => s.kind === page);
          return (
            <li key={d.id}>
              <button type="button" className="nav-item" aria-current={current ? 'page' : undefined} onClick={() => props.onSelect(d.id)}>
                <Icon name={d.icon} />
                <span>{d.label}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}

// Drawn again only when its props change.
export const NavBar = memo(NavBarOf);
