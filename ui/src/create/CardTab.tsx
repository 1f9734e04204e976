// "Imagem": a card of a run of the passage's verses. The range starts as the whole passage when
// it has at most four verses with text, else its first verse.
import { useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import type { Column, PassageView } from '../bridge/types/reader';
import { useAsync } from '../common/useAsync';
import { CardPanel } from './CardPanel';
import type { VerseCut } from './card';

const WHOLE_UP_TO = 4;

export function CardTab({ passage, column }: { passage: PassageView; column: Column }) {
  const verses = useMemo(
    () => passage.rows.map((r) => ({ verse: r.verse, text: (r.texts[column.id] ?? '').trim() })).filter((v) => v.text),
    [passage.rows, column.id],
  );
  const first = verses[0]?.verse ?? 0;
  const last = verses[verses.length - 1]?.verse ?? 0;
  const [from, setFrom] = useState(first);
  const [to, setTo] = useState(verses.length <= WHOLE_UP_TO ? last : first);

  const lo = Math.min(from, to);
  const hi = Math.max(from, to);
  const chosen = useMemo(() => verses.filter((v) => v.verse >= lo && v.verse <= hi), [verses, lo, hi]);
  const text = chosen.map((v) => v.text).join(' ');

  // The text and its reference change together, once the reference is known.
  const card = useAsync(
    text
      ? async (): Promise<{ text: string; reference: string; cuts: VerseCut[] }> => {
          // The references of the verses from the first up to each one, for a card cut short.
          const upTo = chosen.map((v) => chosen.filter((w) => w.verse <= v.verse).map((w) => w.verse));
          let words = 0;
          const counts = chosen.map((v) => (words += v.text.split(/\s+/u).filter(Boolean).length));
          try {
            const refs = await call(
              'passageReferences',
              upTo.map((numbers) => ({ book: passage.book, chapter: passage.chapter, verses: numbers })),
            );
            const cuts = refs.map((r, i) => ({ words: counts[i], reference: r.title }));
            return { text, reference: refs[refs.length - 1].title, cuts };
          } catch {
            return { text, reference: passage.title, cuts: [] };
          }
        }
      : null,
    [passage.book, passage.chapter, passage.title, chosen, text],
  ).value;

  return (
    <div className="create-panel">
      <p className="create-caption">Cartão de versículo · {passage.title}</p>
      <p className="create-hint">Um cartão com o texto da passagem, desenhado no seu aparelho. Não é geração de imagem por IA.</p>
      {!verses.length ? (
        <p className="create-empty">Esta passagem não tem texto na versão principal para virar cartão.</p>
      ) : (
        <>
          <div className="card-range">
            <label>
              De{' '}
              <select aria-label="Do versículo" value={from} onChange={(e) => setFrom(Number(e.target.value))}>
                {verses.map((v) => (
                  <option key={v.verse} value={v.verse}>
                    {v.verse}
                  </option>
                ))}
              </select>
            </label>
            <label>
              até{' '}
              <select aria-label="Até o versículo" value={to} onChange={(e) => setTo(Number(e.target.value))}>
                {verses.map((v) => (
                  <option key={v.verse} value={v.verse}>
                    {v.verse}
                  </option>
                ))}
              </select>
            </label>
          </div>
          {card && (
            <CardPanel
              text={card.text}
              reference={card.reference}
              cuts={card.cuts}
              versionLabel={column.label}
              rtl={column.direction === 'rtl'}
            />
          )}
        </>
      )}
    </div>
  );
}
