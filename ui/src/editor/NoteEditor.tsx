// The note editor: plain text with the note dialect's markup.
export interface NoteEditorProps {
  value: string;
  onChange: (value: string) => void;
  label: string;
  placeholder?: string;
  book: string;
  chapter: number;
  autoFocus?: boolean;
}

export function NoteEditor(props: NoteEditorProps) {
  return (
    <div className="note-editor">
      <textarea
        className="note-editor-text"
        aria-label={props.label}
        placeholder={props.placeholder}
        value={props.value}
        autoFocus={props.autoFocus}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </div>
  );
}
