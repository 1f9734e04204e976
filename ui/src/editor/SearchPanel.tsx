// The editor's side panel: search the Bible and the notes, then embed, link or open a result.
import { useMemo, useState } from 'react';

import { pause, useAsync } from '../common/useAsync';
import { runSearch, type ShownResult, Snippet } from '../search/SearchBox';
import { DEBOUNCE_MS, queryOf, ResultCache } from '../search/searchCache';

export function SearchPanel(props: {
  version: string;
  onEmbed: (reference: string) => void;
  onLink: (reference: string) => void;
  onOpen: (reference: string) => void;
  onClose: () => void;
}) {
  const [text, setText] = useState('');
  const cache = useMemo(() => new ResultCache<ShownResult>(), []);
  const version = props.version || null;
  const query = queryOf(text);

  // A cached answer shows at once; otherwise the core is asked once typing pauses.
  const found = useAsync(
    query
      ? async (signal) => {
          await pause(DEBOUNCE_MS, signal);
          const r = await runSearch(query, version);
          cache.set(query, version, r);
          return r;
        }
      : null,
    [query, version],
    () => (query ? cache.get(query, version) : undefined),
  );
  const shown = found.status === 'error' ? null : (found.value ?? null);
  const loading = found.loading;

  const actions = (ref: string, embed: boolean) => (
    <span className="search-panel-actions">
      {embed && (
        <button type="button" className="button ghost" title="Mostrar o versículo junto da nota" onClick={() => props.onEmbed(ref)}>
          Embutir
        </button>
      )}
      <button type="button" className="button ghost" title="Inserir um [[link]] para esta passagem" onClick={() => props.onLink(ref)}>
        Link
      </button>
      <button type="button" className="button ghost" onClick={() => props.onOpen(ref)}>
        Abrir
      </button>
    </span>
  );

  const current = query && shown?.query === query ? shown : null;
  const r = current?.result;
  const empty = r && !r.reference && r.verses.length === 0 && r.notes.length === 0;
  return (
    <aside className="search-panel" aria-label="Buscar na Bíblia e nas notas">
      <div className="search-panel-head">
        <input
          aria-label="Buscar palavras, versículos ou notas"
          placeholder="Palavra, versículo (João 3:16) ou assunto…"
          value={text}
          autoFocus
          onChange={(e) => setText(e.target.value)}
        />
        <button type="button" className="icon-button" aria-label="Fechar a busca" title="Fechar a busca" onClick={props.onClose}>
          ×
        </button>
      </div>
      {!query && (
        <p className="note-muted">
          Digite ao menos 2 letras. Acha palavras na Bíblia (na versão em leitura), referências e o que você já anotou.
        </p>
      )}
      {query && !current && loading && <p className="note-muted">Buscando…</p>}
      {empty && <p className="note-muted">Nada encontrado.</p>}
      {r?.reference && (
        <section>
          <h3>Passagem</h3>
          <div className="search-panel-item">
            <strong>{r.reference.title}</strong>
            {actions(r.reference.ref, true)}
          </div>
        </section>
      )}
      {r && r.verses.length > 0 && (
        <section>
          <h3>Versículos</h3>
          {r.verses.map((v, i) => (
            <div key={`${v.ref}-${i}`} className="search-panel-item">
              <strong>{v.title}</strong>
              <Snippet segments={current.verseSnippets[i]} />
              {actions(v.ref, true)}
            </div>
          ))}
        </section>
      )}
      {r && r.notes.length > 0 && (
        <section>
          <h3>Outras notas</h3>
          {r.notes.map((n, i) => (
            <div key={n.id} className="search-panel-item">
              <strong>{n.title}</strong>
              <Snippet segments={current.noteSnippets[i]} />
              <span className="note-muted">{n.ref}</span>
              {actions(n.ref, false)}
            </div>
          ))}
        </section>
      )}
    </aside>
  );
}
