// The hymnal: which hymnal, its contents, search by number, title or lyrics, one hymn, and the
// full-screen worship mode. The chosen hymnal and the text size travel with the account.
import { useCallback, useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { Page } from '../common/Page';
import { Snippet } from '../common/Snippet';
import { useSnippetSearch, type SnippetHits } from '../common/useSnippetSearch';
import { EmptyState, InlineError, Loading } from '../common/states';
import { messageOf, useAsync } from '../common/useAsync';
import { PackPanel } from '../packs/PackPanel';
import type { ScreenProps } from '../common/screen';
import { plural } from '../common/localDate';
import { arrowKeysAllowed } from '../common/pageKeys';
import { HymnSizeButtons, HymnView, linkNumber, numberOf } from './HymnView';
import { HYMN_SIZES, readStep } from './sizes';
import type { HymnalInfo, HymnHit, HymnSummary } from '../bridge/types/hymnal';
import { WorshipMode } from './WorshipMode';
import '../common/library.css';
import './hymnal.css';

const CHOICE_KEY = 'kalamo.hymnal.choice';
const SIZE_KEY = 'kalamo.hymnal.size';
const SEARCH_DELAY_MS = 180;

// The text size step, kept in step with the account's `hymnal_size`.
function useHymnalSize(): [number, (s: number) => void] {
  const [step, setStep] = useState(() => readStep(deviceStorage.getItem(SIZE_KEY)));
  useEffect(() => {
    const pull = () => {
      const local = deviceStorage.getItem(SIZE_KEY);
      call('migratePrefs', { hymnal_size: local })
        .then((answer) => {
          const value = answer.hymnal_size;
          if (value !== undefined && value !== null && value !== local) deviceStorage.setItem(SIZE_KEY, value);
          setStep(readStep(value ?? local));
        })
        .catch(() => undefined);
    };
    pull();
    window.addEventListener('kalamo:prefs-changed', pull);
    return () => window.removeEventListener('kalamo:prefs-changed', pull);
  }, []);
  const change = useCallback((s: number) => {
    setStep(s);
    deviceStorage.setItem(SIZE_KEY, String(s));
    call('savePrefQuietly', 'hymnal_size', String(s)).catch(() => undefined);
  }, []);
  return [step, change];
}

export function HymnalPage({ location, onNavigate, wide }: ScreenProps) {
  const hymnals = useAsync(() => call('getHymnals').then((r) => r.hymnals), []);
  const [choosing, setChoosing] = useState(false);
  const [step, setStep] = useHymnalSize();
  const list = hymnals.value;
  const current = list?.find((h) => h.id === location.h) ?? null;

  // Without an installed hymnal in the location: the stored choice, else the only one.
  useAsync(
    list && !current && !choosing && list.length > 0
      ? async (signal) => {
          const stored = await call('migratePrefs', { hymnal: deviceStorage.getItem(CHOICE_KEY) })
            .then((answer) => answer.hymnal ?? null)
            .catch(() => deviceStorage.getItem(CHOICE_KEY));
          if (signal.aborted) return;
          if (stored) deviceStorage.setItem(CHOICE_KEY, stored);
          const pick = list.find((h) => h.id === stored) ?? (list.length === 1 ? list[0] : null);
          if (pick) onNavigate({ tab: 'hinario', h: pick.id, hino: location.hino }, true);
          else setChoosing(true);
        }
      : null,
    [list, current, choosing, onNavigate, location.hino],
  );

  // The shown hymnal is the stored choice.
  useEffect(() => {
    if (!current) return;
    if (deviceStorage.getItem(CHOICE_KEY) !== current.id) call('savePrefQuietly', 'hymnal', current.id).catch(() => undefined);
    deviceStorage.setItem(CHOICE_KEY, current.id);
  }, [current]);

  const choose = (h: HymnalInfo) => {
    setChoosing(false);
    onNavigate({ tab: 'hinario', h: h.id });
  };
  const changeHymnal = () => {
    deviceStorage.removeItem(CHOICE_KEY);
    call('savePrefQuietly', 'hymnal', null).catch(() => undefined);
    setChoosing(true);
    onNavigate({ tab: 'hinario' });
  };

  let body: React.ReactNode;
  if (hymnals.loading && !list)
    body = (
      <div aria-label="Carregando os hinários">
        <Loading />
      </div>
    );
  else if (hymnals.error)
    body = <InlineError error={hymnals.error} fallback="Não foi possível carregar os hinários." onRetry={hymnals.reload} />;
  else if (!list || list.length === 0)
    body = (
      <EmptyState
        icon="♪"
        title="Nenhum hinário instalado"
        text="Os hinários ficam no servidor. Baixe os que quiser usar, também sem internet."
        action={<PackPanel kinds={['hymnal']} onChanged={hymnals.reload} />}
      />
    );
  else if (!current)
    body = choosing ? (
      <div className="hymnal-chooser">
        <h2>Qual hinário você vai usar?</h2>
        <p className="muted">O sumário, os hinos e a busca serão do hinário escolhido. Dá para trocar quando quiser.</p>
        <div className="card-grid">
          {list.map((h) => (
            <button key={h.id} type="button" className="card card-button" onClick={() => choose(h)}>
              <strong>{h.name}</strong>
              <span className="muted">{plural(h.count, 'hino', 'hinos')}</span>
            </button>
          ))}
        </div>
      </div>
    ) : (
      <Loading />
    );
  else
    body = (
      <HymnalDesk
        key={current.id}
        hymnal={current}
        number={location.hino ?? null}
        wide={wide}
        step={step}
        onStep={setStep}
        onOpen={(number) => onNavigate({ tab: 'hinario', h: current.id, hino: number ?? undefined })}
        onChange={list.length > 1 ? changeHymnal : null}
      />
    );
  return <Page title="Hinário">{body}</Page>;
}

function HymnalDesk(props: {
  hymnal: HymnalInfo;
  // The hymn of the location, by its link number (linkNumber).
  number: number | null;
  wide: boolean;
  step: number;
  onStep: (s: number) => void;
  onOpen: (number: number | null) => void;
  onChange: (() => void) | null;
}) {
  const { hymnal, number } = props;
  const index = useAsync(async () => {
    const r = await call('getHymnalIndex', hymnal.id);
    if (!r.ok) throw new Error(r.message);
    return r.hymns;
  }, [hymnal.id]);
  // The number found in the contents, once they are known; a number none has opens nothing
  // (the hymn view then says it was not found).
  const entries = index.value;
  const seq = number === null ? null : entries ? (entries.find((h) => linkNumber(h) === number)?.seq ?? 0) : index.error ? number : null;
  const { onOpen: openNumber } = props;
  const onOpen = useCallback(
    (to: number | null) => {
      const entry = to === null ? null : entries?.find((h) => h.seq === to);
      openNumber(to === null ? null : entry ? linkNumber(entry) : to);
    },
    [entries, openNumber],
  );
  const [query, setQuery] = useState('');
  const [worship, setWorship] = useState(false);
  const results = useSnippetSearch(query, SEARCH_DELAY_MS, (text) => call('searchHymns', text, hymnal.id).then((r) => r.hits), hymnal.id);
  const hymn = useAsync(
    seq === null
      ? null
      : async () => {
          const r = await call('getHymn', hymnal.id, seq);
          if (!r.ok) throw new Error(r.message);
          return r.hymn;
        },
    [hymnal.id, seq],
  );

  // Left and Right open the previous and next hymn.
  useEffect(() => {
    const h = hymn.value;
    if (!h || worship) return;
    const onKey = (e: KeyboardEvent) => {
      if (!arrowKeysAllowed(e)) return;
      const target = e.key === 'ArrowLeft' ? h.previous : e.key === 'ArrowRight' ? h.next : null;
      if (target) {
        e.preventDefault();
        onOpen(target.seq);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [hymn.value, worship, onOpen]);

  const showContents = props.wide || number === null;
  const resolving = number !== null && seq === null;

  return (
    <div className={`hymnal-desk${props.wide ? ' two-columns' : ''}`}>
      {showContents && (
        <aside className="hymnal-contents">
          <div className="row-between">
            <strong>{hymnal.name}</strong>
            {props.onChange && (
              <button type="button" className="button ghost" onClick={props.onChange}>
                Trocar hinário
              </button>
            )}
          </div>
          <div className="search-field">
            <input
              type="search"
              value={query}
              placeholder="Número, nome ou trecho da letra"
              aria-label={`Buscar em ${hymnal.name} por número, nome ou letra`}
              onChange={(e) => setQuery(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' && results?.hits[0]) onOpen(results.hits[0].seq);
                if (e.key === 'Escape') setQuery('');
              }}
            />
            {query && (
              <button type="button" className="button ghost" aria-label="Limpar a busca" onClick={() => setQuery('')}>
                ×
              </button>
            )}
          </div>
          {results ? (
            <HymnResults results={results} current={seq} onOpen={onOpen} />
          ) : (
            <HymnIndex index={index} current={seq} onOpen={onOpen} />
          )}
        </aside>
      )}
      {(props.wide || number !== null) && (
        <article className="hymn-pane">
          {number === null ? (
            <EmptyState icon="♪" title="Escolha um hino" text="Use o sumário ou busque pelo número, nome ou letra." />
          ) : resolving || (hymn.loading && !hymn.value) ? (
            <div aria-label="Carregando o hino">
              <Loading />
            </div>
          ) : hymn.error || !hymn.value ? (
            <div className="inline-error" role="alert">
              <p>{messageOf(hymn.error, 'Não foi possível abrir o hino.')}</p>
              <button type="button" className="button" onClick={() => onOpen(null)}>
                Voltar ao sumário
              </button>
            </div>
          ) : (
            <HymnView
              hymn={hymn.value}
              attribution={hymnal.attribution}
              wide={props.wide}
              fontSize={HYMN_SIZES[props.step]}
              sizeControls={<HymnSizeButtons step={props.step} onStep={props.onStep} />}
              onOpen={onOpen}
              onWorship={() => setWorship(true)}
            />
          )}
        </article>
      )}
      {worship && hymn.value && (
        <WorshipMode hymn={hymn.value} step={props.step} onStep={props.onStep} onOpen={onOpen} onClose={() => setWorship(false)} />
      )}
    </div>
  );
}

function HymnIndex(props: { index: ReturnType<typeof useAsync<HymnSummary[]>>; current: number | null; onOpen: (seq: number) => void }) {
  const { index, current } = props;
  const marked = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    marked.current?.scrollIntoView?.({ block: 'nearest' });
  }, [current, index.value]);
  if (index.loading && !index.value)
    return (
      <div aria-label="Carregando o sumário">
        <Loading />
      </div>
    );
  if (index.error || !index.value) return <InlineError error={index.error} fallback="Não foi possível carregar o sumário." />;
  return (
    <section aria-label="Sumário">
      <h2 className="list-heading">
        Sumário <span className="muted">{plural(index.value.length, 'hino', 'hinos')}</span>
      </h2>
      <ol className="hymn-list">
        {index.value.map((h) => (
          <li key={h.seq}>
            <button
              type="button"
              ref={h.seq === current ? marked : undefined}
              aria-current={h.seq === current ? 'true' : undefined}
              onClick={() => props.onOpen(h.seq)}
            >
              <span className="hymn-number">{numberOf(h)}</span> {h.title}
            </button>
          </li>
        ))}
      </ol>
    </section>
  );
}

function HymnResults(props: { results: SnippetHits<HymnHit>; current: number | null; onOpen: (seq: number) => void }) {
  const { hits, snippets } = props.results;
  return (
    <section aria-label="Resultados">
      <h2 className="list-heading">
        Resultados <span className="muted">{plural(hits.length, 'hino', 'hinos')}</span>
      </h2>
      {hits.length === 0 ? (
        <EmptyState title="Nenhum hino encontrado" text="Tente outro trecho da letra, só o número ou parte do nome." />
      ) : (
        <ol className="hymn-list">
          {hits.map((h, i) => (
            <li key={`${h.hymnal}:${h.seq}`}>
              <button type="button" aria-current={h.seq === props.current ? 'true' : undefined} onClick={() => props.onOpen(h.seq)}>
                <span className="hymn-number">{numberOf(h)}</span> {h.title}
                {h.snippet ? (
                  <Snippet className="hymn-snippet" segments={snippets[i]} />
                ) : (
                  <span className="hymn-snippet">{h.firstLine}</span>
                )}
              </button>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
