// "Palavras do versículo": the main version's words as buttons; two taps choose a stretch to
// highlight or underline, and "Onde mais aparece" searches the Bible for it.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { Snippet } from '../common/Snippet';
import { useSnippetSearch } from '../common/useSnippetSearch';
import type { MarkColor, MarkStyle, TextMark } from '../bridge/types/reader';
import { ColorRow } from '../versetools/ColorRow';
import { LineStylePicker } from './LineStylePicker';
import { MARK_FAILED, writeStretch } from './textMarks';
import { useToolState } from './toolState';
import { tapWord, type WordPick } from './wordTaps';
import { markAt, markOver, searchableText, wordsOf } from './words';

const MAX_HITS = 20;

function Where(props: { query: string; version: string; label: string; onOpen: (ref: string) => void }) {
  const [attempt, setAttempt] = useState(0);
  const [failed, setFailed] = useState(false);
  const found = useSnippetSearch(
    props.query,
    250,
    async (q) => {
      setFailed(false);
      try {
        return (await call('searchBible', { query: q, version: props.version })).verses;
      } catch (e) {
        setFailed(true);
        throw e;
      }
    },
    `${props.version}#${attempt}`,
  );
  return (
    <section className="wm-where" aria-label="Onde mais aparece">
      <h4 className="slot-title">Onde mais aparece</h4>
      {failed ? (
        <div role="alert">
          <p>Não foi possível buscar.</p>
          <button type="button" className="button" onClick={() => setAttempt((a) => a + 1)}>
            Tentar de novo
          </button>
        </div>
      ) : !found ? (
        <p role="status">Buscando…</p>
      ) : found.hits.length === 0 ? (
        <p>Nenhum resultado.</p>
      ) : (
        <>
          <p className="wm-count">
            “{props.query}” em {props.label} · {found.hits.length}
            {found.hits.length >= MAX_HITS ? '+' : ''}
          </p>
          <ul className="wm-hits">
            {found.hits.map((h, i) => (
              <li key={h.ref}>
                <button type="button" className="vt-xref" onClick={() => props.onOpen(h.ref)}>
                  <strong>{h.title}</strong>
                  <Snippet segments={found.snippets[i]} className="wm-snippet" />
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}

export function WordMarking(props: {
  book: number;
  chapter: number;
  verse: number;
  version: { id: string; label: string; lang: string; direction: string };
  text: string;
  marks: TextMark[]; // this verse's marks in the version
  onChanged: () => Promise<void>;
  onOpen: (ref: string) => void;
}) {
  const { text, marks, version } = props;
  const words = wordsOf(text);
  const [pick, setPick] = useState<WordPick>(null);
  const [error, setError] = useState<string | null>(null);
  const { line } = useToolState();
  const range = pick ? { start: words[pick.first].start, end: words[pick.last].end } : null;
  const chosen = range ? text.slice(range.start, range.end) : '';
  const query = searchableText(chosen);

  const write = async (style: MarkStyle, color: MarkColor | null) => {
    if (!range) return;
    setError(null);
    try {
      const at = { book: props.book, chapter: props.chapter, verse: props.verse, translationId: version.id, ...range };
      await writeStretch(at, text, style, color, line);
    } catch {
      setError(MARK_FAILED);
    }
    await props.onChanged().catch(() => undefined);
  };

  return (
    <section className="word-marking" aria-label="Palavras do versículo">
      <h4 className="slot-title">Palavras do versículo</h4>
      <p className="wm-caption">Marcar trecho · {version.label}</p>
      <p className="vt-hint">Toque numa palavra; toque em outra para marcar o trecho entre as duas.</p>
      <div className="wm-words" lang={version.lang} dir={version.direction}>
        {words.map((w, i) => {
          const h = markAt(marks, 'highlight', w.start);
          const u = markAt(marks, 'underline', w.start);
          return (
            <button
              key={w.start}
              type="button"
              className="wm-word text-mark"
              data-highlight={h?.color}
              data-underline={u?.color}
              data-line={u ? (u.lineStyle ?? 'solid') : undefined}
              aria-pressed={!!pick && i >= pick.first && i <= pick.last}
              onClick={() => setPick((p) => tapWord(p, i))}
            >
              {w.text}
            </button>
          );
        })}
      </div>
      {range && (
        <div className="wm-chosen">
          <p>
            Trecho: “{chosen}”
            <button type="button" className="icon-button" aria-label="Limpar a seleção de palavras" onClick={() => setPick(null)}>
              ×
            </button>
          </p>
          <ColorRow
            label="Grifar trecho"
            removeLabel="Remover grifo do trecho"
            kind="highlight"
            current={markOver(marks, 'highlight', range.start, range.end)?.color}
            onChoose={(c) => void write('highlight', c)}
          />
          <ColorRow
            label="Sublinhar trecho"
            removeLabel="Remover sublinhado do trecho"
            kind="underline"
            current={markOver(marks, 'underline', range.start, range.end)?.color}
            onChoose={(c) => void write('underline', c)}
          />
          <LineStylePicker />
          {error && (
            <p className="va-error" role="alert">
              {error}
            </p>
          )}
          {query.length >= 2 && <Where query={query} version={version.id} label={version.label} onOpen={props.onOpen} />}
        </div>
      )}
    </section>
  );
}
