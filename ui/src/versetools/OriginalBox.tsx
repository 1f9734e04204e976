// The original-text box above the reader's verses: the passage's Hebrew or Greek words, compact
// or interlinear, with the word study; without the lexicon, the original column's text.
import { memo, useState } from 'react';

import type { VersesRequest, Column, PassageView } from '../bridge/types/reader';

import { HINT, Interlinear } from './Interlinear';
import type { WordTarget } from '../bridge/types/versetools';
import { useOriginal } from './useOriginal';
import { WordStudyDialog } from './WordStudyDialog';

// Drawn again only when the passage or the version changes (the desk redraws on every selection).
export const OriginalBox = memo(function OriginalBox(props: { passage: PassageView; main: string; onOpen: (at: VersesRequest) => void }) {
  const { passage } = props;
  const [load] = useOriginal(passage.book, passage.chapter, passage.verseStart, passage.verseEnd);
  const [interlinear, setInterlinear] = useState(false);
  const [target, setTarget] = useState<WordTarget | null>(null);
  const column: Column | undefined = passage.columns.find((c) => c.role === 'original');
  const text = load.status === 'ok' && load.value.ok && load.value.verses.length > 0 ? load.value : null;
  if (!text && !column) return null;
  return (
    <section className="original-box" aria-label="Texto original">
      <header className="original-box-head">
        <span className="slot-title">Texto original</span>
        <span className="original-box-name">{text ? text.textName : `${column!.label} · ${column!.langName}`}</span>
        {text && (
          <button type="button" className="chip small" aria-pressed={interlinear} onClick={() => setInterlinear((i) => !i)}>
            Interlinear
          </button>
        )}
      </header>
      {text ? (
        <>
          <p className="vt-hint">{HINT}</p>
          <div className={`original-box-scroll ${interlinear ? 'tall' : ''}`} tabIndex={0}>
            <Interlinear
              text={text}
              book={passage.book}
              chapter={passage.chapter}
              interlinear={interlinear}
              chosen={target}
              onWord={setTarget}
            />
          </div>
          {target && (
            <WordStudyDialog
              target={target}
              version={props.main}
              onClose={() => setTarget(null)}
              onOccurrence={(o) => {
                setTarget(null);
                props.onOpen({ book: o.book, chapter: o.chapter, verses: [o.verse] });
              }}
            />
          )}
        </>
      ) : (
        <div className="original-box-scroll original-column" lang={column!.lang} dir={column!.direction} tabIndex={0}>
          {passage.rows.map((r) => (
            <p key={r.verse}>
              <span className="original-num">{r.verse}</span> {r.texts[column!.id] ?? '—'}
            </p>
          ))}
        </div>
      )}
    </section>
  );
});
