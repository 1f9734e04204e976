// The reader ("desk"): one passage in a main version, optional parallel versions, verse
// selection and the verse actions; a three-column desk from 1024 px, one column with section
// tabs below. The desk's state lives in useDesk, its keys in useReaderKeys, each layout in its
// own component and each panel under panels/.
import { memo, useCallback, useEffect } from 'react';

import { useOpenedHeadingFocus } from '../common/headingFocus';

import { prefersReducedMotion } from '../common/viewport';
import { VerseCardDialog } from '../create/VerseCardDialog';
import { NarrowDesk } from './NarrowDesk';
import { EMPTY_SELECTION } from './selection';
import type { PassageFailure, PassageResult, PassageView } from '../bridge/types/reader';
import { useDesk, type DeskInput } from './useDesk';
import { useReaderKeys } from './useReaderKeys';
import { useVerseActionsKeys } from './useVerseActionsKeys';
import { VerseActions } from './VerseActions';
import { WideDesk } from './WideDesk';

export type { ReaderTool } from './useDesk';
const FALLBACK_REF = 'Romanos 8:1-4';

interface ReaderProps extends Omit<DeskInput, 'passage'> {
  passage: PassageResult;
  onRetry: () => void;
}

function PassageFailureCard(props: { failure: PassageFailure; onOpen: (ref: string) => void; onRetry: () => void }) {
  const noData = props.failure.code === 'no-data';
  return (
    <section className="status-page passage-failure">
      <h1>{noData ? 'Biblioteca ainda não gerada' : 'Passagem não encontrada'}</h1>
      <p role="alert">{props.failure.message}</p>
      {!noData && (
        <div className="status-actions">
          <button type="button" className="button primary" onClick={() => props.onOpen(FALLBACK_REF)}>
            Ir para {FALLBACK_REF}
          </button>
          <button type="button" className="button" onClick={props.onRetry}>
            Tentar de novo
          </button>
        </div>
      )}
    </section>
  );
}

// Drawn again only when its props change (the desk's page takes a chapter read ahead into its
// loaded state once the page is idle, with the same passage).
export const Reader = memo(function Reader({ passage, onRetry, ...rest }: ReaderProps) {
  if (!passage.ok) {
    return (
      <PassageFailureCard
        failure={passage}
        onOpen={(ref) => rest.onNavigate({ ref, v: rest.location.v, p: rest.location.p })}
        onRetry={onRetry}
      />
    );
  }
  return <Desk {...rest} passage={passage} />;
});

function Desk(props: DeskInput & { passage: PassageView }) {
  const desk = useDesk(props);
  useReaderKeys(desk);
  const { selection, setSelection, onTool } = desk;
  const clearSelection = useCallback(() => {
    setSelection(EMPTY_SELECTION);
    onTool(null);
  }, [setSelection, onTool]);
  useVerseActionsKeys(selection, clearSelection);
  useOpenedHeadingFocus(desk.passage.reference);

  // The primary verse is scrolled into view.
  useEffect(() => {
    if (selection.primary === null) return;
    const lines = document.querySelectorAll<HTMLElement>(`.desk [data-verse="${selection.primary}"]`);
    [...lines]
      .find((el) => !el.closest('.page-leaf'))
      ?.scrollIntoView({ block: 'nearest', behavior: prefersReducedMotion() ? 'auto' : 'smooth' });
  }, [selection.primary]);

  const actions =
    selection.verses.length > 0 ? (
      <VerseActions
        passage={desk.passage}
        verses={selection.verses}
        narrow={!desk.wide}
        onHighlight={(color) => desk.markVerses(selection.verses, color)}
        onNote={() => desk.openComposer({ first: selection.verses[0], last: selection.verses[selection.verses.length - 1], kind: 'note' })}
        onTool={onTool}
        onClear={clearSelection}
      />
    ) : null;
  return (
    <>
      {desk.wide ? <WideDesk desk={desk} actions={actions} /> : <NarrowDesk desk={desk} actions={actions} />}
      <VerseCardDialog passage={desk.passage} />
    </>
  );
}
