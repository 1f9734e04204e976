import { memo, useState } from 'react';

import { SearchBox } from '../search/SearchBox';

import { Brand, Icon } from '../common/icons';
import type { PageKind } from './screens';
import { ReadingSettingsButton } from './ReadingSettings';
import type { Layout } from '../common/viewport';

// The header: the search box (a toggle below 768 px, except on the reader, which has its own),
// the reading settings, and on the reader "Nova nota".
function HeaderOf(props: { layout: Layout; page: PageKind; version: string | null; onOpen: (ref: string) => void; onNewNote: () => void }) {
  const [searchOpen, setSearchOpen] = useState(false);
  const narrow = props.layout === 'narrow';
  const desk = props.page === 'desk';
  return (
    <>
      <header className="header">
        {narrow && <Brand className="header-brand" size={28} />}
        {!narrow && <SearchBox version={props.version} onOpen={props.onOpen} />}
        <div className="header-actions">
          {narrow && !desk && (
            <button
              type="button"
              className="icon-button"
              aria-label="Buscar"
              aria-expanded={searchOpen}
              onClick={() => setSearchOpen((o) => !o)}
            >
              <Icon name="search" />
            </button>
          )}
          {desk && (
            <button type="button" className="button primary" onClick={props.onNewNote}>
              Nova nota
            </button>
          )}
          {!desk && <ReadingSettingsButton />}
        </div>
      </header>
      {narrow && !desk && searchOpen && (
        <div className="header-search">
          <SearchBox
            version={props.version}
            autoFocus
            onOpen={(ref) => {
              setSearchOpen(false);
              props.onOpen(ref);
            }}
          />
        </div>
      )}
    </>
  );
}

// Drawn again only when its props change.
export const Header = memo(HeaderOf);
