// The notes that cite one topic, the passages cited beside it, the related topics and the
// passages the installed topical indexes (Nave's) list under it.
import { call } from '../bridge/methods';
import { InlineError } from '../common/states';
import { NotesDialog } from './Dialog';
import { NoteLinkList } from './NoteLinkList';
import { useAsync } from '../common/useAsync';

export function TopicDialog(props: {
  topic: string;
  onOpenPassage: (ref: string) => void;
  onOpenTopic: (topic: string) => void;
  onClose: () => void;
}) {
  const load = useAsync(() => call('getTopic', props.topic), [props.topic]);
  const result = load.status === 'ok' ? load.value : null;
  const n = result?.notes.length ?? 0;
  const description = result ? `${n} ${n === 1 ? 'nota cita' : 'notas citam'} este tema.` : 'Notas que citam este tema com [[…]].';
  return (
    <NotesDialog title={result?.topic ?? props.topic} description={description} onClose={props.onClose}>
      {load.status === 'loading' && <p className="muted">Carregando…</p>}
      {load.status === 'error' && <InlineError error={load.error} fallback="Não foi possível carregar." onRetry={load.reload} />}
      {result && (
        <>
          <NoteLinkList notes={result.notes} onOpen={props.onOpenPassage} />
          {result.passages.length > 0 && (
            <section className="topic-section">
              <h3>Passagens citadas junto</h3>
              <div className="chip-row">
                {result.passages.map((p) => (
                  <button key={p.ref} type="button" className="chip" onClick={() => props.onOpenPassage(p.ref)}>
                    {p.ref}
                    {p.count > 1 && <span className="chip-count">×{p.count}</span>}
                  </button>
                ))}
              </div>
            </section>
          )}
          {(result.packTopics ?? []).map((t) => (
            <section key={t.pack} className="topic-section" aria-label={`${t.topic} · ${t.packName}`}>
              <h3>
                {t.topic} · {t.packName}
              </h3>
              <div className="chip-row">
                {t.passages.map((p, i) => (
                  <button key={`${p.ref}:${i}`} type="button" className="chip" onClick={() => props.onOpenPassage(p.ref)}>
                    {p.title}
                  </button>
                ))}
              </div>
              <p className="muted">{t.attribution}</p>
            </section>
          ))}
          {result.related.length > 0 && (
            <section className="topic-section">
              <h3>Temas relacionados</h3>
              <div className="chip-row">
                {result.related.map((r) => (
                  <button key={r.key} type="button" className="chip" onClick={() => props.onOpenTopic(r.topic)}>
                    #{r.topic}
                    {r.count > 1 && <span className="chip-count"> ×{r.count}</span>}
                  </button>
                ))}
              </div>
            </section>
          )}
        </>
      )}
    </NotesDialog>
  );
}
