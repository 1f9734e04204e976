// The original-text box above the reader's verses: the passage's Hebrew or Greek words, compact
// or interlinear, with the word study; without the lexicon, the original column's text.
import { memo, useState } from 'react';

import { deviceStorage } from '../bridge/deviceStorage';
import type { VersesRequest, Column, PassageView } from '../bridge/types/reader';

import { HINT, Interlinear } from './Interlinear';
import type { WordTarget } from '../bridge/types/versetools';
import { useOriginal } from './useOriginal';
import { WordStudyDialog } from './WordStudyDialog';

// Whether the collapsible box (narrow screens) was left open, kept on the device.
const ORIGINAL_OPEN_KEY = 'kalamo.original-open';

// Drawn again only when the passage or the version changes (the desk redraws on every selection).
// `collapsible`: on a narrow screen the box is a one-line bar over the translation until the
// user opens it; the choice is remembered.
export const OriginalBox = memo(function OriginalBox(props: {
  passage: PassageView;
  main: string;
  collapsible?: boolean;
  onOpen: (at: VersesRequest) => void;
}) {
  const { passage } = props;
  const load = useOriginal(passage.book, passage.chapter, passage.verseStart, passage.verseEnd);
  const [interlinear, setInterlinear] = useState(false);
  const [target, setTarget] = useState<WordTarget | null>(null);
  const [opened, setOpened] = useState(() => deviceStorage.getItem(ORIGINAL_OPEN_KEY) === '1');
  const column: Column | undefined = passage.columns.find((c) => c.role === 'original');
  const text = load.status === 'ok' && load.value.ok && load.value.verses.length > 0 ? load.value : null;
  if (!text && !column) return null;
  const name = text ? text.textName : `${column!.label} · ${column!.langName}`;
  const open = !props.collapsible || opened;
  const toggle = () => {
    deviceStorage.setItem(ORIGINAL_OPEN_KEY, opened ? '0' : '1');
    setOpened(!opened);
  };
  return (
    <section className={open ? 'original-box' : 'original-box collapsed'} aria-label="Texto original">
      <header className="original-box-head">
        {props.collapsible ? (
          <button type="button" className="original-box-toggle" aria-expanded={open} onClick={toggle}>
            <span className="slot-title">Texto original</span>
            <span className="original-box-name">{name}</span>
            <span className="original-box-chevron" aria-hidden="true">
              {open ? '▴' : '▾'}
            </span>
          </button>
        ) : (
          <>
            <span className="slot-title">Texto original</span>
            <span className="original-box-name">{name}</span>
          </>
        )}
        {text && open && (
          <button type="button" className="chip small" aria-pressed={interlinear} onClick={() => setInterlinear((i) => !i)}>
            Interlinear
          </button>
        )}
      </header>
      {!open ? null : text ? (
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
