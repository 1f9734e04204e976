import { useState } from 'react';

import { Brand, Icon } from './icons';
import type { PageKind } from './location';
import { ReadingSettingsButton } from './ReadingSettings';
import type { Layout } from './useViewport';

// The search box of the header. It reads the typed text as a passage or runs the Bible search
// (the full drop-down belongs to the search screen).
export function SearchBox(props: { onSubmit: (text: string) => void; autoFocus?: boolean }) {
  const [text, setText] = useState('');
  return (
    <form
      className="search-box"
      role="search"
      onSubmit={(e) => {
        e.preventDefault();
        if ([...text.trim()].length < 2) return;
        props.onSubmit(text.trim());
        setText('');
        (document.activeElement as HTMLElement | null)?.blur();
      }}
    >
      <Icon name="search" />
      <input
        aria-label="Buscar"
        placeholder="Buscar passagem ou texto…"
        value={text}
        autoFocus={props.autoFocus}
        onChange={(e) => setText(e.target.value)}
      />
    </form>
  );
}

export function Header(props: { layout: Layout; page: PageKind; onSearch: (text: string) => void; onNewNote: () => void }) {
  const [searchOpen, setSearchOpen] = useState(false);
  const narrow = props.layout === 'narrow';
  const desk = props.page === 'desk';
  return (
    <>
      <header className="header">
        {narrow && <Brand className="header-brand" size={28} />}
        {!narrow && <SearchBox onSubmit={props.onSearch} />}
        <div className="header-actions">
          {narrow && !desk && (
            <button type="button" className="icon-button" aria-label="Buscar" aria-expanded={searchOpen} onClick={() => setSearchOpen((o) => !o)}>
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
          <SearchBox onSubmit={props.onSearch} autoFocus />
        </div>
      )}
    </>
  );
}
