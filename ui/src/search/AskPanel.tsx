// The ask panel: a question answered with numbered sources (passages, verses and the user's
// notes) and, where an answering service exists, an answer that cites them.
import { useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { answerParts, canAsk, MAX_QUESTION } from './ask';
import type { AskResult } from '../bridge/types/search';

const DEFAULT_PLACEHOLDER = 'Ex.: O que Romanos 8 diz sobre a condenação? O que anotei sobre graça?';

function SourceIcon({ kind }: { kind: 'passage' | 'verse' | 'note' }) {
  const d =
    kind === 'note'
      ? 'M6 3.5h9l3.5 3.5V20.5H6zM15 3.5V7h3.5M9 11h6M9 14.5h6'
      : 'M4 5.5c3-1 6-1 8 1 2-2 5-2 8-1V19c-3-1-6-1-8 1-2-2-5-2-8-1zM12 6.5V20';
  return (
    <svg className="ask-source-icon" viewBox="0 0 24 24" width="18" height="18" aria-hidden="true" data-kind={kind}>
      <path d={d} fill="none" stroke="currentColor" strokeWidth="1.7" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export function AskPanel(props: { version: string | null; onOpen: (ref: string) => void; placeholder?: string }) {
  const [question, setQuestion] = useState('');
  const [running, setRunning] = useState(false);
  const [result, setResult] = useState<AskResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [focused, setFocused] = useState<number | null>(null);
  const list = useRef<HTMLOListElement>(null);

  const submit = async () => {
    if (!canAsk(question, running)) return;
    setFocused(null);
    setRunning(true);
    setError(null);
    try {
      setResult(await call('ask', question, props.version));
    } catch (e) {
      setResult(null);
      setError(e instanceof Error && e.message ? e.message : 'Não foi possível responder agora.');
    } finally {
      setRunning(false);
    }
  };

  const focusSource = (n: number) => {
    setFocused(n);
    list.current?.querySelector(`[data-source="${n}"]`)?.scrollIntoView({ block: 'nearest' });
  };

  return (
    <section className="ask-panel" aria-label="Perguntar à Bíblia e às notas">
      <h2>Pergunte à Bíblia e às suas notas</h2>
      <form
        className="ask-form"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <label className="sr-only" htmlFor="ask-question">
          Sua pergunta
        </label>
        <input
          id="ask-question"
          className="ask-input"
          maxLength={MAX_QUESTION}
          value={question}
          placeholder={props.placeholder ?? DEFAULT_PLACEHOLDER}
          onChange={(e) => setQuestion(e.target.value.slice(0, MAX_QUESTION))}
        />
        <button type="submit" className="button primary" disabled={!canAsk(question, running)}>
          Perguntar
        </button>
      </form>
      {running && (
        <div className="loading" role="status" aria-label="Buscando as fontes">
          <span className="loading-bar" style={{ width: '90%' }} />
          <span className="loading-bar" style={{ width: '70%' }} />
        </div>
      )}
      {error && !running && (
        <p className="ask-error" role="alert">
          {error}
        </p>
      )}
      {result && !running && (
        <div className="ask-result">
          {result.answer && (
            <>
              <p className="ask-answer">
                {answerParts(result.answer).map((part, i) =>
                  'cite' in part ? (
                    <button
                      key={i}
                      type="button"
                      className="ask-cite"
                      aria-label={`Ir à fonte ${part.cite}`}
                      onClick={() => focusSource(part.cite)}
                    >
                      {part.cite}
                    </button>
                  ) : (
                    <span key={i}>{part.text}</span>
                  ),
                )}
              </p>
              <p className="ask-caption">Gerado por IA a partir das fontes abaixo. Confira sempre no texto.</p>
            </>
          )}
          {result.notice && <p className="ask-notice">{result.notice}</p>}
          {result.sources.length > 0 && (
            <ol className="ask-sources" aria-label="Fontes" ref={list}>
              {result.sources.map((s) => (
                <li key={s.n} data-source={s.n} className={`ask-source${focused === s.n ? ' focused' : ''}`}>
                  <button type="button" className="ask-source-button" onClick={() => props.onOpen(s.ref)}>
                    <span className="ask-n">{s.n}</span>
                    <SourceIcon kind={s.kind} />
                    <span className="ask-source-title">{s.title}</span>
                    {result.cited.includes(s.n) && <span className="ask-cited">citada</span>}
                    <span className="ask-source-text">{s.text}</span>
                  </button>
                </li>
              ))}
            </ol>
          )}
        </div>
      )}
    </section>
  );
}
