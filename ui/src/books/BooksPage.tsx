// The books: the catalogue of installed study books grouped by kind, a title/author/kind filter,
// full-text search across the books, and the reader of one book (BookReader).
import { useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import type { SnippetSegment } from '../bridge/types/text';
import { deviceStorage } from '../bridge/deviceStorage';
import { Icon } from '../common/icons';
import { plural } from '../common/localDate';
import { Page } from '../common/Page';
import type { ScreenProps } from '../common/screen';
import { Snippet } from '../common/Snippet';
import { EmptyState } from '../common/states';
import { messageOf, useAsync } from '../common/useAsync';
import { PackPanel } from '../packs/PackPanel';
import { authorDisplay, joinParts, kindGroups, languageCounts, LAST_KEY, readLast } from './catalogue';
import { BookReader } from './BookReader';
import type { BookHit, BookInfo } from '../bridge/types/books';
import '../common/library.css';
import './books.css';

export function BooksPage({ location, onNavigate, wide }: ScreenProps) {
  const books = useAsync(() => call('getEbooks').then((r) => r.ebooks), []);
  const open = (b: string, s?: number) => onNavigate({ tab: 'livros', b, s });
  const list = books.value;
  const book = list?.find((b) => b.id === location.b);

  let body: React.ReactNode;
  if (books.loading && !list) body = <p className="muted">Carregando os livros...</p>;
  else if (books.error || !list) body = <p role="alert">{messageOf(books.error, 'Não foi possível carregar os livros.')}</p>;
  else if (list.length === 0)
    body = (
      <EmptyState
        icon={<Icon name="library" />}
        title="Nenhum livro instalado"
        text="Os livros ficam no servidor. Baixe os que quiser ler, também sem internet."
        action={<PackPanel kinds={['book']} onChanged={books.reload} />}
      />
    );
  else if (book)
    body = (
      <BookReader
        key={book.id}
        book={book}
        seq={location.s ?? null}
        wide={wide}
        onOpen={(s) => open(book.id, s ?? undefined)}
        onLibrary={() => onNavigate({ tab: 'livros' })}
      />
    );
  else body = <Catalogue books={list} onOpen={open} onChanged={books.reload} />;
  return <Page title="Livros">{body}</Page>;
}

function Catalogue({ books, onOpen, onChanged }: { books: BookInfo[]; onOpen: (b: string, s?: number) => void; onChanged: () => void }) {
  const [filter, setFilter] = useState('');
  const [lang, setLang] = useState<string | null>(null);
  const [search, setSearch] = useState<{ text: string; hits: BookHit[]; snippets: SnippetSegment[][] } | null>(null);
  const [searching, setSearching] = useState(false);
  const [searchError, setSearchError] = useState<string | null>(null);
  // Normalised "{title} {author} {kind}" of every book and of the filter text, from the core's
  // normaliser: "catecismo" finds the catechisms.
  const keys = useAsync(
    () =>
      call(
        'text.normalize',
        books.map((b) => `${b.title} ${b.author} ${b.categoryName}`),
      ),
    [books],
  );
  const needle = useAsync(filter.trim() ? () => call('text.normalize', [filter]).then(([n]) => n ?? '') : null, [filter]).value ?? '';

  const shown = books.filter((b, i) => (!lang || b.lang === lang) && (!filter.trim() || (keys.value?.[i] ?? '').includes(needle)));
  const groups = useMemo(() => kindGroups(shown), [shown]);
  const langs = languageCounts(books);
  const last = readLast(deviceStorage.getItem(LAST_KEY));
  const lastBook = last ? books.find((b) => b.id === last.ebook) : undefined;

  const runSearch = async () => {
    const text = filter.trim();
    if (!text) return;
    setSearching(true);
    setSearchError(null);
    try {
      const r = await call('searchEbooks', text);
      const snippets = await call(
        'text.splitSnippets',
        r.hits.map((h) => h.snippet),
      );
      setSearch({ text, hits: r.hits, snippets });
    } catch (e) {
      setSearchError(messageOf(e, 'A busca não deu certo.'));
    } finally {
      setSearching(false);
    }
  };
  const clear = () => {
    setFilter('');
    setSearch(null);
  };

  return (
    <div className="books-catalogue">
      <header className="library-header">
        <h2>Livros reformados</h2>
        <p className="muted">
          Confissões, catecismos e sermões de Calvino, Spurgeon, da Assembleia de Westminster e de outros clássicos reformados, nos idiomas
          em que foram publicados e todos em domínio público.
        </p>
      </header>
      <div className="search-field">
        <input
          type="search"
          value={filter}
          placeholder="Título ou autor — Enter busca no texto"
          aria-label="Filtrar por título ou autor; Enter busca no texto dos livros"
          onChange={(e) => {
            setFilter(e.target.value);
            if (!e.target.value) setSearch(null);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter') void runSearch();
          }}
        />
        <button type="button" className="button" disabled={!filter.trim() || searching} onClick={() => void runSearch()}>
          {searching ? 'Buscando...' : 'Buscar no texto'}
        </button>
        {filter && (
          <button type="button" className="button ghost" onClick={clear}>
            Limpar
          </button>
        )}
      </div>
      {searchError && <p role="alert">{searchError}</p>}
      {langs.length > 1 && (
        <div className="chips" role="group" aria-label="Idiomas">
          <button type="button" className="chip" aria-pressed={lang === null} onClick={() => setLang(null)}>
            Todos ({books.length})
          </button>
          {langs.map((l) => (
            <button
              key={l.lang}
              type="button"
              className="chip"
              aria-pressed={lang === l.lang}
              onClick={() => setLang(lang === l.lang ? null : l.lang)}
            >
              {l.name} ({l.count})
            </button>
          ))}
        </div>
      )}
      {lastBook && last && !search && (
        <button type="button" className="card card-button continue-card" onClick={() => onOpen(lastBook.id, last.seq)}>
          <span className="muted">Continuar lendo</span>
          <strong>{lastBook.title}</strong>
          <span className="muted">{authorDisplay(lastBook.author)}</span>
        </button>
      )}
      {search ? (
        <section aria-label="Resultados da busca">
          <h2 className="list-heading">
            Resultados para “{search.text}” <span className="muted">{plural(search.hits.length, 'trecho', 'trechos')}</span>
          </h2>
          {search.hits.length === 0 ? (
            <EmptyState title="Nada encontrado nos livros instalados. Tente outra palavra." />
          ) : (
            <ol className="book-hits">
              {search.hits.map((h, i) => {
                const info = books.find((b) => b.id === h.ebook);
                return (
                  <li key={`${h.ebook}:${h.seq}`}>
                    <button type="button" className="card card-button" onClick={() => onOpen(h.ebook, h.seq)}>
                      <strong>{h.title}</strong>
                      <span className="muted">{joinParts(h.ebookTitle, authorDisplay(h.author), info?.langName)}</span>
                      <Snippet className="snippet" segments={search.snippets[i]} />
                    </button>
                  </li>
                );
              })}
            </ol>
          )}
        </section>
      ) : groups.length === 0 ? (
        <EmptyState title="Nenhum livro com esse título, autor ou idioma." />
      ) : (
        groups.map((g) => (
          <section key={g.heading} className="kind-group" aria-label={g.heading}>
            <h2 className="list-heading">
              {g.heading} <span className="muted">{plural(g.books.length, 'livro', 'livros')}</span>
            </h2>
            <ul className="book-list">
              {g.books.map((b) => (
                <li key={b.id}>
                  <button type="button" className="card card-button" onClick={() => onOpen(b.id)}>
                    <strong>{b.title}</strong>
                    <span className="muted">{joinParts(authorDisplay(b.author), b.year, b.langName)}</span>
                    {b.description && <span className="two-lines">{b.description}</span>}
                  </button>
                </li>
              ))}
            </ul>
          </section>
        ))
      )}
      <details className="author-group">
        <summary>Baixar mais livros</summary>
        <PackPanel kinds={['book']} onChanged={onChanged} />
      </details>
    </div>
  );
}
