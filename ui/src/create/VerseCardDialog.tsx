// "Compartilhar" in the verse tools: the card of the chosen verses in a dialog over the desk,
// in the version they were read in. The dialog itself is shared with the home page's verses.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { messageOf } from '../common/useAsync';
import { NotesDialog } from '../notes/Dialog';
import type { PassageView } from '../bridge/types/reader';
import { CardPanel } from './CardPanel';
import { onVerseCardRequest, type VerseCardRequest } from './shareRequest';

export interface Card {
  reference: string;
  text: string;
  versionLabel: string | null;
  rtl: boolean;
}

// The verses' text, from the open passage when it holds them, else read for the request.
async function cardOf(passage: PassageView, request: VerseCardRequest): Promise<Card> {
  const { book, chapter, verseStart, verseEnd, versionId } = request;
  const lo = Math.min(verseStart, verseEnd);
  const hi = Math.max(verseStart, verseEnd);
  const verses = Array.from({ length: hi - lo + 1 }, (_, i) => lo + i);
  const reference = await call('passageReference', { book, chapter, verses });
  let source: PassageView = passage;
  const holds =
    passage.book === book &&
    passage.chapter === chapter &&
    passage.columns.some((c) => c.id === versionId) &&
    verses.every((v) => passage.rows.some((r) => r.verse === v));
  if (!holds) {
    const read = await call('getPassage', { ref: reference.ref, version: versionId, parallel: [] });
    if (!read.ok) throw new Error(read.message);
    source = read;
  }
  const column = source.columns.find((c) => c.id === versionId) ?? source.columns[0];
  const text = source.rows
    .filter((r) => r.verse >= lo && r.verse <= hi)
    .map((r) => (r.texts[column.id] ?? '').trim())
    .filter(Boolean)
    .join(' ');
  return { reference: reference.title, text, versionLabel: column.label, rtl: column.direction === 'rtl' };
}

export function VerseCardDialog({ passage }: { passage: PassageView }) {
  const [shown, setShown] = useState<CardShown | null>(null);

  useEffect(() => {
    let latest = 0;
    const stop = onVerseCardRequest((request) => {
      const mine = ++latest;
      cardOf(passage, request)
        .then((card) => mine === latest && setShown({ card }))
        .catch((e: unknown) => mine === latest && setShown({ error: drawFailure(e) }));
    });
    return () => {
      latest = -1;
      stop();
    };
  }, [passage]);

  return shown && <CardDialog shown={shown} onClose={() => setShown(null)} />;
}

export type CardShown = { card: Card } | { error: string } | { preparing: string };

export function drawFailure(e: unknown): string {
  return messageOf(e, 'Não foi possível desenhar a imagem.');
}

// The card panel in a dialog titled after the reference, as the verse tools and the home page
// open it.
export function CardDialog({ shown, onClose }: { shown: CardShown; onClose: () => void }) {
  const reference = 'card' in shown ? shown.card.reference : 'preparing' in shown ? shown.preparing : '';
  return (
    <NotesDialog
      title={reference ? `Compartilhar ${reference}` : 'Compartilhar'}
      description="Um cartão com o texto, feito no seu aparelho. Não é uma imagem gerada por IA."
      onClose={onClose}
    >
      {'error' in shown ? (
        <p className="create-error" role="alert">
          {shown.error}
        </p>
      ) : 'preparing' in shown ? (
        <p className="create-empty" role="status">
          Preparando…
        </p>
      ) : shown.card.text ? (
        <CardPanel {...shown.card} />
      ) : (
        <p className="create-empty">Esta passagem não tem texto na versão principal para virar cartão.</p>
      )}
    </NotesDialog>
  );
}
