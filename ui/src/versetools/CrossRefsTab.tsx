// "Cruzadas": the verse's cross references with their text in the main version.
import { call } from '../bridge/methods';
import { EmptyState, InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import type { VerseAt } from '../bridge/types/versetools';

export function CrossRefsTab(props: { at: VerseAt; main: string; onOpen: (ref: string) => void }) {
  const { at, main } = props;
  const load = useAsync(() => call('getCrossReferences', at, main), [at.book, at.chapter, at.verse, main]);
  if (load.status === 'loading') return <Loading />;
  const result = load.status === 'ok' ? load.value : null;
  if (!result?.ok) {
    const message = result && !result.ok ? result.message : undefined;
    return (
      <InlineError
        error={load.status === 'error' ? load.error : new Error(message ?? '')}
        fallback="Não foi possível carregar os cruzamentos."
        onRetry={load.reload}
      />
    );
  }
  if (result.items.length === 0) return <EmptyState title="Não há referências cruzadas para este versículo." />;
  return (
    <div className="vt-xrefs">
      <p className="slot-title">{result.items.length} referências</p>
      <ul>
        {result.items.map((item) => (
          <li key={item.ref}>
            <button type="button" className="vt-xref" onClick={() => props.onOpen(item.ref)}>
              <strong>{item.title}</strong>
              <span>{item.text || '—'}</span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
