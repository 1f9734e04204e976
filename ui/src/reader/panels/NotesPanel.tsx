// The desk's notes panel: the note composer's request for now; the notes and sermons of the
// passage land here.
import { useEffect, useState } from 'react';

import { call } from '../../bridge/methods';
import type { ComposerRequest } from '../chapters';
import type { PassageView } from '../types';
import type { ReaderTool } from '../useDesk';

function verseRange(first: number, last: number): number[] {
  return Array.from({ length: last - first + 1 }, (_, i) => first + i);
}

export function NotesPanel(props: { passage: PassageView; composer: ComposerRequest | null; tool: ReaderTool | null }) {
  const { passage, composer } = props;
  // The request's reference, shown once the core has written it.
  const [reference, setReference] = useState<{ of: ComposerRequest; ref: string } | null>(null);
  useEffect(() => {
    if (!composer) return;
    let live = true;
    call('passageReference', { book: passage.book, chapter: passage.chapter, verses: verseRange(composer.first, composer.last) }).then(
      (r) => live && setReference({ of: composer, ref: r.ref }),
      () => live && setReference(null),
    );
    return () => {
      live = false;
    };
  }, [passage.book, passage.chapter, composer]);
  return (
    <section className="slot notes-slot" aria-label="Notas" data-tool={props.tool ?? undefined}>
      <h2 className="slot-title">Notas</h2>
      {composer && reference?.of === composer && (
        <p className="composer-request" data-first={composer.first} data-last={composer.last} data-kind={composer.kind}>
          Nova nota em {reference.ref}
        </p>
      )}
    </section>
  );
}
