// The one search box: the typed text is read as a passage, searched in one Bible version and in
// the user's notes at once; the drop-down lists the three kinds of result. Enter opens the
// passage the text names, else the search page with every hit.
import { useEffect, useId, useMemo, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import type { SearchResult } from '../bridge/types/search';
import type { SnippetSegment as Segment } from '../bridge/types/text';
import { focusHeadingOnOpen } from '../common/headingFocus';
import { Icon } from '../common/icons';
import { useAsync } from '../common/useAsync';
import { namedPassage } from '../shell/passage';
import { openSearch } from './openSearch';
import { DEBOUNCE_MS, queryOf, ResultCache } from './searchCache';
import { SearchNotice } from './SearchNotice';

// A result with every snippet already cut into plain and highlighted stretches.
export interface ShownResult {
  query: string;
  failed?: boolean; // the search did not answer: said so, and not kept
  result: SearchResult;
  verseSnippets: Segment[][];
  noteSnippets: Segment[][];
}

export async function runSearch(query: string, version: string | null): Promise<ShownResult> {
  const result = await call('searchBible', { query, version });
  const snippets = [...result.verses, ...result.notes].map((h) => h.snippet);
  const split = snippets.length ? await call('text.splitSnippets', snippets) : [];
  return {
    query,
    result,
    verseSnippets: split.slice(0, result.verses.length),
    noteSnippets: split.slice(result.verses.length),
  };
}

export function Snippet({ segments }: { segments: Segment[] | undefined }) {
  return (
    <span className="search-snippet">
      {(segments ?? []).map((s, i) => (s.hit ? <mark key={i}>{s.text}</mark> : <span key={i}>{s.text}</span>))}
    </span>
  );
}

interface Entry {
  key: string;
  ref: string;
  title: string;
  segments?: Segment[];
}

export function SearchBox(props: { version: string | null; onOpen: (ref: string) => void; autoFocus?: boolean }) {
  const [text, setText] = useState('');
  const [query, setQuery] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const cache = useMemo(() => new ResultCache<ShownResult>(), []);
  const input = useRef<HTMLInputElement>(null);
  const listId = useId();

  // 250 ms after the last keystroke the trimmed text becomes the query.
  useEffect(() => {
    const timer = setTimeout(() => setQuery(queryOf(text)), DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [text]);

  const search = async (q: string): Promise<ShownResult | null> => {
    const kept = cache.get(q, props.version);
    if (kept) return kept;
    try {
      const r = await runSearch(q, props.version);
      cache.set(q, props.version, r);
      return r;
    } catch {
      return null;
    }
  };

  // A cached answer shows at once; otherwise the core is asked.
  const found = useAsync(
    query
      ? () =>
          search(query).then(
            (r): ShownResult =>
              r ?? {
                query,
                failed: true,
                result: { reference: null, references: [], verses: [], notes: [] },
                verseSnippets: [],
                noteSnippets: [],
              },
          )
      : null,
    [query, props.version],
    () => (query ? cache.get(query, props.version) : undefined),
  );
  const shown = found.value ?? null;
  const loading = found.loading;

  const entries: { heading: string; items: Entry[] }[] = [];
  const current = shown && shown.query === query ? shown : null;
  if (current) {
    const { result } = current;
    const passages = result.references?.length ? result.references : result.reference ? [result.reference] : [];
    if (passages.length)
      entries.push({ heading: 'Ir para', items: passages.map((p, i) => ({ key: `r${i}`, ref: p.ref, title: p.title })) });
    if (result.verses.length)
      entries.push({
        heading: 'Versículos',
        items: result.verses.map((v, i) => ({ key: `v${i}`, ref: v.ref, title: v.title, segments: current.verseSnippets[i] })),
      });
    if (result.notes.length)
      entries.push({
        heading: 'Minhas notas',
        items: result.notes.map((n, i) => ({ key: `n${i}`, ref: n.ref, title: n.title, segments: current.noteSnippets[i] })),
      });
  }
  const flat = entries.flatMap((g) => g.items);

  const reset = () => {
    setText('');
    setQuery(null);
    setOpen(false);
    setActive(-1);
    input.current?.blur();
  };
  const choose = (ref: string) => {
    reset();
    focusHeadingOnOpen();
    props.onOpen(ref);
  };

  const onEnter = async () => {
    if (active >= 0 && flat[active]) return choose(flat[active].ref);
    const q = queryOf(text);
    if (!q) return;
    const r = shown && shown.query === q && !shown.failed ? shown : await search(q);
    const target = r ? namedPassage(r.result) : null;
    if (target) return choose(target);
    reset();
    focusHeadingOnOpen();
    openSearch(q);
  };

  const showDrop = open && !!query;
  const listed = showDrop && flat.length > 0;
  return (
    <div
      className="search-box-wrap"
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget)) setOpen(false);
      }}
    >
      <div className="search-box" role="search">
        <Icon name="search" />
        <input
          ref={input}
          role="combobox"
          aria-label="Buscar"
          aria-expanded={listed}
          aria-controls={listed ? listId : undefined}
          aria-autocomplete="list"
          aria-activedescendant={active >= 0 && flat[active] ? `${listId}-${flat[active].key}` : undefined}
          placeholder="Buscar passagem ou texto…"
          value={text}
          autoFocus={props.autoFocus}
          onFocus={() => setOpen(true)}
          onChange={(e) => {
            setText(e.target.value);
            setOpen(true);
            setActive(-1);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              void onEnter();
            } else if (e.key === 'Escape') {
              setOpen(false);
            } else if (e.key === 'ArrowDown' && flat.length) {
              e.preventDefault();
              setOpen(true);
              setActive((a) => (a + 1) % flat.length);
            } else if (e.key === 'ArrowUp' && flat.length) {
              e.preventDefault();
              setActive((a) => (a <= 0 ? flat.length - 1 : a - 1));
            }
          }}
        />
      </div>
      {showDrop && (
        <div className="search-drop">
          {!current && loading && (
            <p className="search-status" role="status">
              Buscando…
            </p>
          )}
          {current && flat.length === 0 && <SearchNotice query={current.query} failed={!!current.failed} onRetry={found.reload} />}
          {flat.length > 0 && (
            <div id={listId} role="listbox" aria-label="Resultados da busca">
              {entries.map((g) => (
                <div key={g.heading} role="group" aria-label={g.heading} className="search-group">
                  <div className="search-heading">{g.heading}</div>
                  {g.items.map((item) => {
                    const index = flat.indexOf(item);
                    return (
                      <div
                        key={item.key}
                        id={`${listId}-${item.key}`}
                        role="option"
                        aria-selected={index === active}
                        tabIndex={-1}
                        className="search-item"
                        onMouseDown={(e) => e.preventDefault()}
                        onClick={() => choose(item.ref)}
                      >
                        <span className="search-title">{item.title}</span>
                        {item.segments && <Snippet segments={item.segments} />}
                      </div>
                    );
                  })}
                </div>
              ))}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
