// The study of one Strong number: the lexicon entry, the tapped word in this passage, the parts
// of a compound word, and where else it occurs, twenty at a time and at most two hundred.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useState } from 'react';

import { call } from '../bridge/methods';
import { useReturnFocus } from '../common/returnFocus';
import { useAsync } from '../common/useAsync';
import { errorText } from '../notes/errors';
import { langOf } from './Interlinear';
import type { Occurrence, WordStudy, WordTarget } from '../bridge/types/versetools';

const FIRST_PAGE = 20;
const PAGE_STEP = 40;
const MAX_SHOWN = 200;

// The next limit after "Mostrar mais", or null when no more may be asked.
export function nextLimit(limit: number): number | null {
  return limit >= MAX_SHOWN ? null : Math.min(MAX_SHOWN, limit + PAGE_STEP);
}

const timesLabel = (n: number) => `${n} ${n === 1 ? 'vez' : 'vezes'}`;

function useStudy(target: WordTarget, version: string | null, limit: number) {
  const study = useAsync(() => call('getWordStudy', { ...target, version, limit }), [JSON.stringify([target, version, limit])]);
  const state: { result: WordStudy | null; error: unknown } = {
    result: study.status === 'error' ? null : (study.value ?? null),
    error: study.status === 'error' ? study.error : null,
  };
  // While the same Strong number reloads (a longer page), the last result stays.
  const shown = !study.loading || (state.result?.ok && state.result.strong === target.strong) ? state : null;
  return { shown, loading: study.loading };
}

function Body(props: { target: WordTarget; version: string | null; onOccurrence: (o: Occurrence) => void }) {
  const { target } = props;
  const [limit, setLimit] = useState(FIRST_PAGE);
  const { shown, loading } = useStudy(target, props.version, limit);
  if (!shown) {
    return (
      <>
        <RadixDialog.Title className="ws-title">Palavra</RadixDialog.Title>
        <RadixDialog.Description className="sr-only">Carregando</RadixDialog.Description>
        <p role="status">Carregando…</p>
      </>
    );
  }
  const r = shown.result;
  if (!r || !r.ok) {
    const message = r && !r.ok ? (r.message ?? '') : errorText(shown.error, '');
    return (
      <>
        <RadixDialog.Title className="ws-title">Palavra</RadixDialog.Title>
        <RadixDialog.Description role="alert">{message || 'Não foi possível abrir a palavra.'}</RadixDialog.Description>
      </>
    );
  }
  const lang = langOf(r.language);
  const title = r.entry?.lemma || r.word?.text || r.strongLabel;
  const here = (o: Occurrence) => o.book === target.book && o.chapter === target.chapter && o.verse === target.verse;
  const remaining = r.total - r.occurrences.length;
  const next = nextLimit(limit);
  return (
    <>
      <header className="ws-head">
        <RadixDialog.Title className="ws-title">
          <span lang={lang} dir={r.direction}>
            {title}
          </span>
          <span className="ws-badge">{r.strongLabel}</span>
        </RadixDialog.Title>
        <RadixDialog.Close className="icon-button" aria-label="Fechar">
          ×
        </RadixDialog.Close>
      </header>
      <RadixDialog.Description className="ws-line">
        {r.entry?.translit}
        {r.entry?.gloss ? ` · ${r.entry.gloss}` : ''} · {r.language === 'grc' ? 'grego' : 'hebraico'} · sentido em inglês
      </RadixDialog.Description>
      {!r.entry && (
        <p className="ws-missing" role="note">
          O léxico não tem verbete para {r.strongLabel}.
        </p>
      )}
      {r.word && (
        <section className="ws-here" aria-label="Nesta passagem">
          <h3>Nesta passagem</h3>
          <p>
            <strong lang={lang} dir={r.direction}>
              {r.word.text}
            </strong>{' '}
            <span className="ws-translit">{r.word.translit}</span> <span lang="en">“{r.word.gloss}”</span>
          </p>
          <p className="ws-morph">{r.word.morphLabel ?? `Análise: ${r.word.morph}`}</p>
          {r.parts.length > 0 && (
            <ul className="ws-parts">
              {r.parts.map((p) => (
                <li key={p.strong}>
                  <span lang={lang}>{p.lemma}</span> {p.strongLabel} · {p.gloss}
                </li>
              ))}
            </ul>
          )}
        </section>
      )}
      {r.entry?.definition && (
        <details className="ws-definition" key={target.strong}>
          <summary>Verbete do léxico (inglês)</summary>
          <p lang="en">{r.entry.definition}</p>
        </details>
      )}
      <section className="ws-occurrences" aria-label="Onde mais aparece" aria-busy={loading}>
        <h3>Onde mais aparece · {timesLabel(r.total)}</h3>
        {r.byBook.length > 1 && <p className="ws-books">{r.byBook.map((b) => `${b.name} ${b.count}`).join(' · ')}</p>}
        <ul>
          {r.occurrences.map((o) => (
            <li key={`${o.book}:${o.chapter}:${o.verse}`}>
              <button type="button" className="ws-occurrence" onClick={() => props.onOccurrence(o)}>
                <strong>
                  {o.ref}
                  {o.count > 1 ? ` (${o.count}×)` : ''}
                  {here(o) ? ' · aqui' : ''}
                </strong>
                <span>{o.text}</span>
              </button>
            </li>
          ))}
        </ul>
        {remaining > 0 && (
          <button type="button" className="button" disabled={next === null || loading} onClick={() => next && setLimit(next)}>
            {next === null ? `Mostrando as primeiras ${r.occurrences.length}` : `Mostrar mais (${remaining} restantes)`}
          </button>
        )}
      </section>
      <p className="ws-attribution">{r.attribution}</p>
    </>
  );
}

export function WordStudyDialog(props: {
  target: WordTarget;
  version: string | null;
  onClose: () => void;
  onOccurrence: (o: Occurrence) => void;
}) {
  const { target } = props;
  const returnFocus = useReturnFocus();
  return (
    <RadixDialog.Root open onOpenChange={(open) => !open && props.onClose()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="modal-backdrop" />
        <RadixDialog.Content className="notes-dialog word-study" onCloseAutoFocus={returnFocus}>
          {/* A new target starts again at the first page with the definition closed. */}
          <Body key={JSON.stringify(target)} target={target} version={props.version} onOccurrence={props.onOccurrence} />
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
