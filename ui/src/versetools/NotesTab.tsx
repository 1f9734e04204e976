// "Notas": new note and sermon buttons, the passage's notes that cover the verse, the notes that
// cite it elsewhere, and marking a stretch of its words.
import { WordMarking } from '../annotation/WordMarking';
import { Backlinks } from '../notes/Backlinks';
import { KIND_LABEL, verseLabel } from '../notes/noteText';
import type { Note, PassageNote } from '../bridge/types/notes';
import type { ComposerKind } from '../reader/chapters';
import type { PassageView, TextMark } from '../bridge/types/reader';

export const coversVerse = (n: Pick<Note, 'verseStart' | 'verseEnd'>, verse: number) => n.verseStart <= verse && verse <= n.verseEnd;

const NEW: [ComposerKind, string][] = [
  ['note', 'Nova nota'],
  ['sermon_heard', 'Sermão ouvido'],
  ['sermon_preached', 'Sermão pregado'],
];

export function NotesTab(props: {
  passage: PassageView;
  verse: number;
  notes: PassageNote[];
  noteCount: number;
  onCompose: (kind: ComposerKind) => void;
  onOpen: (ref: string) => void;
  onChanged: () => Promise<void>;
}) {
  const { passage, verse, notes } = props;
  const main = passage.columns[0];
  const text = passage.rows.find((r) => r.verse === verse)?.texts[main.id] ?? '';
  const marks = passage.textMarks.filter((m: TextMark) => m.translationId === main.id && m.verse === verse);
  return (
    <div className="vt-notes">
      <div className="vt-new">
        {NEW.map(([kind, label]) => (
          <button key={kind} type="button" className="button" onClick={() => props.onCompose(kind)}>
            {label}
          </button>
        ))}
      </div>
      {notes.length === 0 ? (
        <p className="vt-none">Nenhuma nota neste versículo ainda.</p>
      ) : (
        <ul className="vt-note-list">
          {notes.map((n) => (
            <li key={n.id}>
              <strong>{n.preview}</strong>
              <span>
                {KIND_LABEL[n.kind]} · {verseLabel(n.verseStart, n.verseEnd)}
              </span>
            </li>
          ))}
        </ul>
      )}
      <Backlinks book={passage.book} chapter={passage.chapter} verse={verse} noteCount={props.noteCount} onOpen={props.onOpen} />
      {text && (
        <WordMarking
          key={`${main.id}:${verse}`}
          book={passage.book}
          chapter={passage.chapter}
          verse={verse}
          version={main}
          text={text}
          marks={marks}
          onChanged={props.onChanged}
          onOpen={props.onOpen}
        />
      )}
    </div>
  );
}
