// "Original": the selected verse word by word in Hebrew or Greek; a tapped word opens its study.
import { useState } from 'react';

import { EmptyState, InlineError, Loading } from '../common/states';
import { HINT, Interlinear } from './Interlinear';
import type { Occurrence, VerseAt, WordTarget } from '../bridge/types/versetools';
import { useOriginal } from './useOriginal';
import { WordStudyDialog } from './WordStudyDialog';

const NONE = 'Não há texto original para este versículo.';

export function OriginalTab(props: {
  at: VerseAt;
  range: { verseStart: number | null; verseEnd: number | null };
  main: string;
  onOccurrence: (o: Occurrence) => void;
}) {
  const { at } = props;
  const load = useOriginal(at.book, at.chapter, props.range.verseStart, props.range.verseEnd);
  const [target, setTarget] = useState<WordTarget | null>(null);
  if (load.status === 'loading') return <Loading />;
  const result = load.status === 'ok' ? load.value : null;
  // A book the lexicon does not cover (the deuterocanon) has no original text for any verse.
  if (result && !result.ok && result.code === 'not-found') return <EmptyState title={NONE} />;
  if (!result?.ok) {
    const message = result && !result.ok ? result.message : undefined;
    return (
      <InlineError
        error={load.status === 'error' ? load.error : new Error(message ?? '')}
        fallback="Não foi possível abrir o texto original."
        onRetry={load.reload}
      />
    );
  }
  const verses = result.verses.filter((v) => v.verse === at.verse && v.words.length > 0);
  if (verses.length === 0) return <EmptyState title={NONE} />;
  return (
    <div className="vt-original">
      <p className="slot-title">{result.textName}</p>
      <Interlinear text={{ ...result, verses }} book={at.book} chapter={at.chapter} interlinear chosen={target} onWord={setTarget} />
      <p className="vt-hint">{HINT}</p>
      {target && (
        <WordStudyDialog
          target={target}
          version={props.main}
          onClose={() => setTarget(null)}
          onOccurrence={(o) => {
            setTarget(null);
            props.onOccurrence(o);
          }}
        />
      )}
    </div>
  );
}
