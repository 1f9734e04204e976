// The verses of a passage in the paragraph, study or parallel-column layout.
import { Fragment, memo, type MouseEvent } from 'react';

import { splitDivineName } from './divineName';
import type { Column, MarkedSegment, PassageRow, PassageView, VerseMark } from '../bridge/types/reader';

type VerseLayout = 'paragraph' | 'study';

interface VersesProps {
  passage: PassageView;
  layout: VerseLayout;
  poetry: boolean;
  parallels: Column[]; // shown as columns (wide layout); empty for a single column
  underEach?: Column[]; // versions shown under each verse (narrow layout), in the study layout
  selected: readonly number[];
  segments: Record<number, MarkedSegment[]>; // word-range marks of the main version, by verse
  showNoteMarkers: boolean;
  onToggle: (verse: number, extend: boolean) => void;
  onNoteMarker: (verse: number) => void;
  onRemoveParallel: (id: string) => void;
  spoken?: number | null; // the verse being read aloud
  below?: (verse: number) => React.ReactNode; // drawn after each verse row of the study layout
}

const NO_TEXT = '(sem texto neste versículo nesta versão)';

function DivineName({ text }: { text: string }) {
  return (
    <>
      {splitDivineName(text).map((p, i) =>
        p.divine ? (
          <span key={i} className="divine-name">
            {p.text}
          </span>
        ) : (
          <Fragment key={i}>{p.text}</Fragment>
        ),
      )}
    </>
  );
}

function marksOf(marks: VerseMark[], verse: number) {
  let highlight: string | undefined;
  let underline: string | undefined;
  for (const m of marks) {
    if (m.verse !== verse) continue;
    if (m.style === 'highlight') highlight = m.color;
    else underline = m.color;
  }
  return { highlight, underline };
}

function MainText({ text, segments }: { text: string | null | undefined; segments: MarkedSegment[] | undefined }) {
  if (!text) return <span className="no-text">{NO_TEXT}</span>;
  if (!segments) return <DivineName text={text} />;
  return (
    <>
      {segments.map((s, i) => (
        <span
          key={i}
          className="text-mark"
          data-highlight={s.highlight}
          data-underline={s.underline}
          data-line={s.underline ? (s.line ?? 'solid') : undefined}
        >
          <DivineName text={s.text} />
        </span>
      ))}
    </>
  );
}

// Clicking a verse's text toggles it, unless the click ended a text selection.
function textClick(verse: number, onToggle: VersesProps['onToggle']) {
  return (e: MouseEvent) => {
    const sel = window.getSelection();
    if (sel && !sel.isCollapsed && sel.toString().trim() !== '') return;
    onToggle(verse, e.shiftKey);
  };
}

function NumberButton(props: { verse: number; selected: boolean; drop?: boolean; onToggle: VersesProps['onToggle'] }) {
  return (
    <button
      type="button"
      className={`verse-num${props.drop ? ' drop' : ''}`}
      aria-label={`Abrir o versículo ${props.verse}`}
      title="Versões, marcas, notas e sermões deste versículo"
      aria-pressed={props.selected}
      onClick={(e) => {
        e.stopPropagation();
        props.onToggle(props.verse, e.shiftKey);
      }}
    >
      {props.verse}
    </button>
  );
}

function NoteMarker(props: { count: number; onClick: () => void }) {
  const label = `${props.count} ${props.count === 1 ? 'nota' : 'notas'} neste versículo`;
  return (
    <button
      type="button"
      className="note-marker"
      aria-label={label}
      title={label}
      onClick={(e) => {
        e.stopPropagation();
        props.onClick();
      }}
    >
      <svg viewBox="0 0 24 24" width="15" height="15" aria-hidden="true">
        <path d="M6 3.5h9l3.5 3.5V20.5H6zM15 3.5V7h3.5M9 11h6M9 14.5h6" fill="none" stroke="currentColor" strokeWidth="1.8" />
      </svg>
    </button>
  );
}

function VersesOf(props: VersesProps) {
  const { passage } = props;
  const main = passage.columns[0];
  if (passage.rows.length === 0) return <p className="empty-chapter">Este capítulo não tem texto nesta versão.</p>;

  const verseProps = (row: PassageRow) => {
    const { highlight, underline } = marksOf(passage.marks, row.verse);
    const selected = props.selected.includes(row.verse);
    return {
      'data-verse': row.verse,
      'data-selected': selected || undefined,
      'data-spoken': props.spoken === row.verse || undefined,
      'data-highlight': highlight,
      'data-underline': underline,
      selected,
    };
  };
  const marker = (row: PassageRow) =>
    props.showNoteMarkers && row.noteCount > 0 ? <NoteMarker count={row.noteCount} onClick={() => props.onNoteMarker(row.verse)} /> : null;
  const mainText = (row: PassageRow) => (
    <span className="verse-text" onClick={textClick(row.verse, props.onToggle)}>
      <MainText text={row.texts[main.id]} segments={props.segments[row.verse]} />
    </span>
  );

  if (props.parallels.length > 0) {
    const cols = [main, ...props.parallels];
    return (
      <div className="parallel" role="table" aria-label="Versões lado a lado" style={{ ['--cols' as string]: cols.length }}>
        <div className="parallel-row parallel-head" role="row">
          {cols.map((c, i) => (
            <div key={c.id} role="columnheader" className="parallel-label" lang={c.lang}>
              {c.label}
              {i > 0 && (
                <button
                  type="button"
                  className="parallel-remove"
                  aria-label={`Remover ${c.label}`}
                  title={`Remover ${c.label}`}
                  onClick={() => props.onRemoveParallel(c.id)}
                >
                  ×
                </button>
              )}
            </div>
          ))}
        </div>
        {passage.rows.map((row) => {
          const { selected, ...attrs } = verseProps(row);
          return (
            <div key={row.verse} role="row" className="parallel-row verse" {...attrs}>
              <div role="cell" className="parallel-cell" lang={main.lang} dir={main.direction}>
                <NumberButton verse={row.verse} selected={selected} onToggle={props.onToggle} />
                {mainText(row)}
                {marker(row)}
              </div>
              {props.parallels.map((c) => {
                const text = row.texts[c.id];
                return (
                  <div key={c.id} role="cell" className="parallel-cell" lang={c.lang} dir={c.direction}>
                    {text ? (
                      <>
                        <span className="verse-num static">{row.verse}</span>
                        {text}
                      </>
                    ) : (
                      '—'
                    )}
                  </div>
                );
              })}
            </div>
          );
        })}
      </div>
    );
  }

  if (props.layout === 'paragraph' && !props.underEach?.length) {
    return (
      <p className="verses paragraph" lang={main.lang} dir={main.direction}>
        {passage.rows.map((row, i) => {
          const { selected, ...attrs } = verseProps(row);
          return (
            <span key={row.verse} className="verse" {...attrs}>
              <NumberButton verse={row.verse} selected={selected} drop={i === 0} onToggle={props.onToggle} />
              {mainText(row)}{' '}
            </span>
          );
        })}
      </p>
    );
  }

  return (
    <ol className={`verses study${props.poetry ? ' poetry' : ''}`} lang={main.lang} dir={main.direction}>
      {passage.rows.map((row) => {
        const { selected, ...attrs } = verseProps(row);
        return (
          <Fragment key={row.verse}>
            <li className="verse verse-line" {...attrs}>
              <NumberButton verse={row.verse} selected={selected} onToggle={props.onToggle} />
              {mainText(row)}
              {marker(row)}
              {props.underEach?.map((c) => (
                <span key={c.id} className="verse-parallel" lang={c.lang} dir={c.direction}>
                  <span className="verse-parallel-label">{c.label}</span> {row.texts[c.id] ?? '—'}
                </span>
              ))}
            </li>
            {props.below?.(row.verse)}
          </Fragment>
        );
      })}
    </ol>
  );
}

// Drawn again only when its props change.
export const Verses = memo(VersesOf);
