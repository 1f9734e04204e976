// The library lists of the reader: books by testament, versions by language, recent notes.
import * as RadixDialog from '@radix-ui/react-dialog';
import { memo, useState } from 'react';

import { PackPanel } from '../packs/PackPanel';
import { SwordImportDialog } from '../packs/SwordImport';

import type { BookEntry, Column, LanguageGroup, NoteCard, Testament } from '../bridge/types/reader';
import { TESTAMENT_LABEL } from './books';

function BookListOf(props: { books: BookEntry[]; current: number; onOpen: (book: BookEntry) => void }) {
  const groups = (['OT', 'NT', 'DC'] as Testament[])
    .map((t) => ({ t, books: props.books.filter((b) => b.testament === t) }))
    .filter((g) => g.books.length > 0);
  return (
    <section className="lib-section" aria-label="Biblioteca">
      <h2 className="lib-title">
        Biblioteca <span className="lib-count">{props.books.length} livros</span>
      </h2>
      {groups.map((g) => (
        <div key={g.t} className="lib-group">
          {groups.length > 1 && <h3 className="lib-heading">{TESTAMENT_LABEL[g.t]}</h3>}
          <ul className="lib-books">
            {g.books.map((b) => (
              <li key={b.id}>
                <button
                  type="button"
                  className="lib-book"
                  aria-current={b.id === props.current ? 'true' : undefined}
                  onClick={() => props.onOpen(b)}
                >
                  <span>{b.name}</span>
                  <span className="lib-chapters">{b.chapters}</span>
                </button>
              </li>
            ))}
          </ul>
        </div>
      ))}
    </section>
  );
}

const ROLE_LABEL = { main: 'principal', parallel: 'em paralelo', original: 'original' } as const;

// `count` versions hold the book shown, out of the `total` installed (the local library's count).
function VersionListOf(props: {
  groups: LanguageGroup[];
  columns: Column[];
  count: number;
  total: number;
  bookName: string;
  onChoose: (id: string) => void;
  // Reloads the passage after a pack was downloaded or removed (desktop and browser mode).
  onPacksChanged?: () => Promise<void> | void;
}) {
  const [downloading, setDownloading] = useState(false);
  const [importing, setImporting] = useState(false);
  const mainLang = props.columns[0]?.lang;
  const order = (id: string) => {
    const i = props.columns.findIndex((c) => c.id === id);
    return i < 0 ? Number.MAX_SAFE_INTEGER : i;
  };
  return (
    <section className="lib-section" aria-label="Versões">
      <h2 className="lib-title">
        Versões{' '}
        {props.count === props.total ? (
          <span className="lib-count">{props.count}</span>
        ) : (
          <span className="lib-count" title={`${props.count} das ${props.total} versões têm ${props.bookName}`}>
            {props.count} de {props.total}
          </span>
        )}
      </h2>
      {props.groups.map((g) => {
        // shown versions first, in column order; the rest keep library order
        const items = g.items.map((d, i) => ({ d, i })).sort((a, b) => order(a.d.id) - order(b.d.id) || a.i - b.i);
        return (
          <details key={g.lang} className="lib-group" open={g.lang === mainLang}>
            <summary className="lib-heading">{g.langName}</summary>
            <ul className="lib-versions">
              {items.map(({ d }) => {
                const role = props.columns.find((c) => c.id === d.id)?.role;
                return (
                  <li key={d.id}>
                    <button
                      type="button"
                      className="lib-version"
                      aria-current={role === 'main' ? 'true' : undefined}
                      title={d.name}
                      onClick={() => props.onChoose(d.id)}
                    >
                      <span className="role-dot" data-role={role ?? 'none'} aria-label={role ? ROLE_LABEL[role] : undefined} />
                      <span>{d.label}</span>
                    </button>
                  </li>
                );
              })}
            </ul>
          </details>
        );
      })}
      {props.onPacksChanged && (
        <div className="lib-actions">
          <button type="button" className="chip lib-download" onClick={() => setDownloading(true)}>
            Baixar para ler offline
          </button>
          <button type="button" className="chip lib-download" onClick={() => setImporting(true)}>
            Importar módulos SWORD
          </button>
        </div>
      )}
      {importing && <SwordImportDialog onClose={() => setImporting(false)} onChanged={() => void props.onPacksChanged?.()} />}
      {downloading && (
        <RadixDialog.Root open onOpenChange={(open) => !open && setDownloading(false)}>
          <RadixDialog.Portal>
            <RadixDialog.Overlay className="modal-backdrop" />
            <RadixDialog.Content className="notes-dialog wide">
              <header className="notes-dialog-head">
                <RadixDialog.Title>Baixar para ler offline</RadixDialog.Title>
                <RadixDialog.Close className="icon-button" aria-label="Fechar">
                  ×
                </RadixDialog.Close>
              </header>
              <RadixDialog.Description className="notes-dialog-desc">
                Bíblias, devocionais, hinários, livros e o léxico ficam neste aparelho, também sem internet.
              </RadixDialog.Description>
              <div className="notes-dialog-body">
                <PackPanel onChanged={() => void props.onPacksChanged?.()} />
              </div>
            </RadixDialog.Content>
          </RadixDialog.Portal>
        </RadixDialog.Root>
      )}
    </section>
  );
}

function RecentNotesOf(props: { notes: NoteCard[]; onOpen: (note: NoteCard) => void }) {
  return (
    <section className="lib-section" aria-label="Notas recentes">
      <h2 className="lib-title">Notas recentes</h2>
      {props.notes.length === 0 ? (
        <p className="lib-empty">Suas notas mais recentes aparecerão aqui.</p>
      ) : (
        <ul className="lib-notes">
          {props.notes.map((n) => (
            <li key={n.id}>
              <button type="button" className="lib-note" onClick={() => props.onOpen(n)}>
                <strong>{n.title}</strong>
                <span>{n.preview}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

// Drawn again only when its props change.
export const BookList = memo(BookListOf);

// Drawn again only when its props change.
export const VersionList = memo(VersionListOf);

// Drawn again only when its props change.
export const RecentNotes = memo(RecentNotesOf);
