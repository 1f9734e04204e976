// "Comentários": each installed commentary's entries on the verse, with its name and licence;
// what a commentary says of the whole chapter waits, folded, below the entries on the verse.
import { call } from '../bridge/methods';
import { EntryView } from '../commentary/EntryView';
import { EmptyState, InlineError, Loading } from '../common/states';
import { useAsync } from '../common/useAsync';
import type { VerseAt } from '../bridge/types/versetools';

export function CommentaryTab(props: { at: VerseAt; onOpen: (ref: string) => void }) {
  const { at } = props;
  const load = useAsync(() => call('getCommentary', at), [at.book, at.chapter, at.verse]);
  if (load.status === 'loading') return <Loading />;
  const result = load.status === 'ok' ? load.value : null;
  if (result && !result.ok && result.code === 'no-data')
    return <EmptyState title="Nenhum comentário instalado." text={result.message?.replace(/^Nenhum comentário instalado\.\s*/, '')} />;
  if (!result?.ok) {
    const message = result && !result.ok ? result.message : undefined;
    return (
      <InlineError
        error={load.status === 'error' ? load.error : new Error(message ?? '')}
        fallback="Não foi possível carregar os comentários."
        onRetry={load.reload}
      />
    );
  }
  return (
    <div className="vt-commentaries">
      {result.commentaries.map((c) => {
        const onVerse = c.entries.filter((e) => e.verseStart > 0);
        const onChapter = c.entries.filter((e) => e.verseStart === 0);
        return (
          <section key={c.id} className="cm-work" aria-label={c.name}>
            <h3 className="cm-name">{c.name}</h3>
            <p className="cm-credit">
              {c.license}
              {c.attribution ? ` · ${c.attribution}` : ''}
            </p>
            {onVerse.length === 0 && onChapter.length === 0 && <p className="vt-hint">Sem comentário para este versículo.</p>}
            {onVerse.map((e) => (
              <EntryView key={e.id} entry={e} lang={c.lang} onOpen={props.onOpen} />
            ))}
            {onChapter.length > 0 && (
              <details className="cm-chapter">
                <summary>
                  Sobre o capítulo inteiro <span className="vt-count">{onChapter.length}</span>
                </summary>
                {onChapter.map((e) => (
                  <EntryView key={e.id} entry={e} lang={c.lang} onOpen={props.onOpen} />
                ))}
              </details>
            )}
          </section>
        );
      })}
    </div>
  );
}
