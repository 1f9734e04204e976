// A note body as the reader sees it.
export interface NoteBodyProps {
  body: string;
  version: string;
  onOpenPassage: (reference: string) => void;
  onOpenTopic: (topic: string) => void;
  onDetach?: (newBody: string) => void;
}

export function NoteBody(props: NoteBodyProps) {
  const paragraphs = props.body
    .replace(/\r\n?/g, '\n')
    .split(/\n\s*\n/)
    .filter((p) => p.trim() !== '');
  return (
    <div className="note-body">
      {paragraphs.map((p, i) => (
        <p key={i}>{p}</p>
      ))}
    </div>
  );
}
