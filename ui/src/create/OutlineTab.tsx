// "Esboço": an outline of the passage written by an AI service in one of three formats. The
// desktop has no such service; the core answers with the message that says so.
import { call } from '../bridge/methods';

export type OutlineFormat = 'study' | 'sermon' | 'devotional';

export type OutlineState =
  { status: 'idle' } | { status: 'loading' } | { status: 'done'; text: string } | { status: 'error'; message: string };

const OUTLINE_FORMATS: { id: OutlineFormat; label: string; hint: string }[] = [
  { id: 'study', label: 'Estudo', hint: 'Contexto, observações exegéticas e aplicação.' },
  { id: 'sermon', label: 'Sermão', hint: 'Ideia central, introdução, três pontos e conclusão.' },
  { id: 'devotional', label: 'Devocional', hint: 'Reflexão de 3 minutos, perguntas e oração.' },
];

export function OutlineTab(props: {
  title: string;
  format: OutlineFormat;
  onFormat: (f: OutlineFormat) => void;
  state: OutlineState;
  onState: (s: OutlineState) => void;
}) {
  const { title, format, state, onState } = props;
  const hint = OUTLINE_FORMATS.find((f) => f.id === format)!.hint;
  const generate = async () => {
    onState({ status: 'loading' });
    try {
      onState({ status: 'done', text: await call('generateSummary', title, format) });
    } catch (e) {
      onState({ status: 'error', message: e instanceof Error && e.message ? e.message : 'Não foi possível gerar o resumo.' });
    }
  };
  return (
    <div className="create-panel">
      <p className="create-caption">Esboço por IA · {title}</p>
      <div className="create-chips" role="group" aria-label="Formato do esboço">
        {OUTLINE_FORMATS.map((f) => (
          <button
            key={f.id}
            type="button"
            className="chip"
            title={f.hint}
            aria-pressed={f.id === format}
            onClick={() => props.onFormat(f.id)}
          >
            {f.label}
          </button>
        ))}
      </div>
      {state.status === 'idle' && <p className="create-hint">{hint} Gerado por IA: confira com o texto.</p>}
      {state.status === 'loading' && (
        <div className="create-skeleton" role="status" aria-label="Gerando o esboço">
          <span />
          <span />
          <span />
        </div>
      )}
      {state.status === 'done' && <div className="create-outline">{state.text}</div>}
      {state.status === 'error' && (
        <p className="create-error" role="alert">
          {state.message}
        </p>
      )}
      <button type="button" className="button primary create-action" disabled={state.status === 'loading'} onClick={() => void generate()}>
        {state.status === 'loading' ? 'Gerando…' : state.status === 'done' ? 'Gerar de novo' : 'Gerar esboço'}
      </button>
    </div>
  );
}
