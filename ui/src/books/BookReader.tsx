// One book: its contents with a search inside the book, its cover, and a section with the size
// and reading position kept on the device.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { plural } from '../common/localDate';
import { arrowKeysAllowed } from '../common/pageKeys';
import { SizeButtons } from '../common/SizeButtons';
import { Snippet } from '../common/Snippet';
import { useSnippetSearch } from '../common/useSnippetSearch';
import { messageOf, useAsync } from '../common/useAsync';
import { BOOK_SIZES, readStep } from '../hymnal/sizes';
import { authorDisplay, LAST_KEY, positionKey, readPosition, SIZE_KEY } from './catalogue';
import type { BookInfo, Section, SectionEntry } from '../bridge/types/books';

const SEARCH_DELAY_MS = 250;
const MAX_DEPTH = 4;

export function BookReader(props: {
  book: BookInfo;
  seq: number | null;
  wide: boolean;
  onOpen: (seq: number | null) => void;
  onLibrary: () => void;
}) {
  const { book, seq, onOpen } = props;
  const index = useAsync(async () => {
    const r = await call('getEbookIndex', book.id);
    if (!r.ok) throw new Error(r.message);
    return r.sections;
  }, [book.id]);
  const section = useAsync(
    seq === null
      ? null
      : async () => {
          const r = await call('getEbookSection', book.id, seq);
          if (!r.ok) throw new Error(r.message);
          return r.section;
        },
    [book.id, seq],
  );
  const [step, setStep] = useState(() => readStep(deviceStorage.getItem(SIZE_KEY)));
  const changeStep = (s: number) => {
    setStep(s);
    deviceStorage.setItem(SIZE_KEY, String(s));
  };

  // An opened section is the book's position and the last section read.
  useEffect(() => {
    const s = section.value;
    if (!s) return;
    deviceStorage.setItem(positionKey(book.id), String(s.seq));
    deviceStorage.setItem(LAST_KEY, JSON.stringify({ ebook: book.id, seq: s.seq }));
    window.scrollTo(0, 0);
  }, [section.value, book.id]);

  useEffect(() => {
    const s = section.value;
    if (!s) return;
    const onKey = (e: KeyboardEvent) => {
      if (!arrowKeysAllowed(e)) return;
      const target = e.key === 'ArrowLeft' ? s.previous : e.key === 'ArrowRight' ? s.next : null;
      if (target) {
        e.preventDefault();
        onOpen(target.seq);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [section.value, onOpen]);

  const showContents = props.wide || seq === null;
  return (
    <div className={`book-reader${props.wide ? ' two-columns' : ''}`}>
      {showContents && (
        <aside className="book-contents">
          <button type="button" className="button ghost" onClick={props.onLibrary}>
            ← Biblioteca
          </button>
          <h2 className="book-title">{book.title}</h2>
          <BookContents book={book} index={index.value} error={index.error} current={seq} onOpen={onOpen} />
        </aside>
      )}
      {seq === null ? (
        <BookCover book={book} index={index.value} onOpen={onOpen} />
      ) : (
        <article className="book-section" style={{ fontSize: `${BOOK_SIZES[step]}px` }}>
          <div className="hymn-toolbar">
            {!props.wide && (
              <button type="button" className="button" onClick={() => onOpen(null)}>
                Sumário
              </button>
            )}
            <SizeButtons group="Tamanho do texto" smaller="Diminuir o texto" larger="Aumentar o texto" step={step} onStep={changeStep} />
          </div>
          {section.loading && !section.value ? (
            <p className="muted">Carregando...</p>
          ) : section.error || !section.value ? (
            <p role="alert">{messageOf(section.error, 'Não foi possível abrir a seção.')}</p>
          ) : (
            <SectionView book={book} section={section.value} onOpen={onOpen} />
          )}
        </article>
      )}
    </div>
  );
}

function BookContents(props: {
  book: BookInfo;
  index: SectionEntry[] | undefined;
  error: unknown;
  current: number | null;
  onOpen: (seq: number) => void;
}) {
  const { book } = props;
  const [query, setQuery] = useState('');
  const results = useSnippetSearch(query, SEARCH_DELAY_MS, (text) => call('searchEbooks', text, book.id).then((r) => r.hits), book.id);

  let list: React.ReactNode;
  if (results)
    list =
      results.hits.length === 0 ? (
        <p className="muted">Nada encontrado neste livro. Tente outra palavra.</p>
      ) : (
        <ol className="section-list">
          {results.hits.map((h, i) => (
            <li key={h.seq}>
              <button type="button" onClick={() => props.onOpen(h.seq)}>
                {h.title}
                <Snippet className="hymn-snippet" segments={results.snippets[i]} />
              </button>
            </li>
          ))}
        </ol>
      );
  else if (props.error) list = <p role="alert">{messageOf(props.error, 'Não foi possível carregar o sumário.')}</p>;
  else if (!props.index) list = <p className="muted">Carregando o sumário...</p>;
  else
    list = (
      <ol className="section-list">
        {props.index.map((e) => (
          <li key={e.seq} style={{ paddingLeft: `${Math.min(e.depth, MAX_DEPTH) * 14}px` }}>
            {e.chars > 0 ? (
              <button type="button" aria-current={e.seq === props.current ? 'true' : undefined} onClick={() => props.onOpen(e.seq)}>
                {e.title}
              </button>
            ) : (
              <span className="section-heading">{e.title}</span>
            )}
          </li>
        ))}
      </ol>
    );
  const count = results ? results.hits.length : (props.index?.length ?? 0);
  return (
    <>
      <input
        type="search"
        value={query}
        placeholder="Buscar neste livro"
        aria-label={`Buscar no texto de ${book.title}`}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && results?.hits[0]) props.onOpen(results.hits[0].seq);
          if (e.key === 'Escape') setQuery('');
        }}
      />
      <h3 className="list-heading">
        {results ? 'Resultados' : 'Sumário'} <span className="muted">{plural(count, 'seção', 'seções')}</span>
      </h3>
      {list}
    </>
  );
}

function Attribution({ book }: { book: BookInfo }) {
  return (
    <p className="attribution">
      {book.attribution}
      {book.sourceUrl && (
        <>
          {' '}
          <a href={book.sourceUrl} target="_blank" rel="noreferrer noopener">
            Fonte
          </a>
        </>
      )}
    </p>
  );
}

function BookCover({ book, index, onOpen }: { book: BookInfo; index: SectionEntry[] | undefined; onOpen: (seq: number) => void }) {
  const stored = readPosition(deviceStorage.getItem(positionKey(book.id)));
  const resume = stored !== null ? index?.find((e) => e.seq === stored) : undefined;
  const first = index?.find((e) => e.chars > 0);
  return (
    <section className="book-cover">
      <p className="muted">{authorDisplay(book.author)}</p>
      <h2>{book.title}</h2>
      <p className="muted">
        {book.langName}
        {book.year ? ` · ${book.year}` : ''}
        {book.series ? ` · ${book.series}` : ''}
      </p>
      {book.description && <p>{book.description}</p>}
      <div className="row">
        {resume && (
          <button type="button" className="button primary" onClick={() => onOpen(resume.seq)}>
            Continuar: {resume.title}
          </button>
        )}
        {first && (
          <button type="button" className={`button${resume ? '' : ' primary'}`} onClick={() => onOpen(first.seq)}>
            Começar a ler
          </button>
        )}
      </div>
      <Attribution book={book} />
    </section>
  );
}

function SectionView({ book, section, onOpen }: { book: BookInfo; section: Section; onOpen: (seq: number) => void }) {
  return (
    <>
      <p className="muted">{authorDisplay(book.author)}</p>
      <h2 className="section-title">{section.title}</h2>
      <div className="book-text">
        {section.blocks.map((b, i) =>
          b.k === 'h' ? (
            <h3 key={i}>{b.t}</h3>
          ) : b.k === 'q' ? (
            <blockquote key={i}>{b.t}</blockquote>
          ) : b.k === 'v' ? (
            <p key={i} className="verse-block">
              {b.t}
            </p>
          ) : (
            <p key={i}>{b.t}</p>
          ),
        )}
      </div>
      <nav className="neighbours" aria-label="Outras seções">
        <span className="muted">Outras seções</span>
        {section.previous && (
          <button type="button" className="button" onClick={() => onOpen(section.previous!.seq)}>
            Anterior · {section.previous.title}
          </button>
        )}
        {section.next && (
          <button type="button" className="button" onClick={() => onOpen(section.next!.seq)}>
            Próxima · {section.next.title}
          </button>
        )}
      </nav>
      <Attribution book={book} />
    </>
  );
}
