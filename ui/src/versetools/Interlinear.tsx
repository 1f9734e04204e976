// The original-language words of some verses: interlinear (each word a stack of the word, its
// transliteration, its gloss and its Strong label) or compact (the words inline). A tapped word
// stays marked.
import { memo } from 'react';

import type { OriginalText, OriginalWord, WordTarget } from '../bridge/types/versetools';

type Loaded = Extract<OriginalText, { ok: true }>;

export const langOf = (language: string) => (language === 'grc' ? 'grc' : 'hbo');

export const HINT = 'Toque numa palavra para ver o significado, a análise e onde mais ela aparece.';

// Drawn again only when its props change: a chapter's words are many.
export const Interlinear = memo(function Interlinear(props: {
  text: Loaded;
  book: number;
  chapter: number;
  interlinear: boolean;
  chosen: WordTarget | null;
  onWord: (target: WordTarget) => void;
}) {
  const { text, interlinear } = props;
  const lang = langOf(text.language);
  const isChosen = (verse: number, w: OriginalWord) => props.chosen?.verse === verse && props.chosen.position === w.position;
  const target = (verse: number, w: OriginalWord): WordTarget => ({
    strong: w.strong,
    book: props.book,
    chapter: props.chapter,
    verse,
    position: w.position,
  });
  return (
    <div className={`original-words ${interlinear ? 'interlinear' : 'compact'}`} lang={lang} dir={text.direction}>
      {text.verses.map((v) => (
        <p key={v.verse} className="original-verse">
          <span className="original-num" lang="pt" dir="ltr">
            {v.verse}
          </span>
          {v.words.map((w) =>
            interlinear ? (
              <button
                key={w.position}
                type="button"
                className="original-word"
                aria-pressed={isChosen(v.verse, w)}
                aria-label={`${w.text}: ${w.gloss}, ${w.strongLabel}`}
                title={w.morphLabel ?? w.morphText ?? w.morph}
                onClick={() => props.onWord(target(v.verse, w))}
              >
                <span className="ow-text">{w.text}</span>
                <span className="ow-translit" lang="pt" dir="ltr">
                  {w.translit}
                </span>
                <span className="ow-gloss" lang="en" dir="ltr">
                  {w.gloss}
                </span>
                <span className="ow-strong" lang="pt" dir="ltr">
                  {w.strongLabel}
                </span>
              </button>
            ) : (
              <button
                key={w.position}
                type="button"
                className="original-word inline"
                aria-pressed={isChosen(v.verse, w)}
                title={`${w.gloss} · ${w.strongLabel}`}
                onClick={() => props.onWord(target(v.verse, w))}
              >
                {w.text}
              </button>
            ),
          )}
        </p>
      ))}
    </div>
  );
});
