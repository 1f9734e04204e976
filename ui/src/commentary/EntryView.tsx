// One commentary entry as the pack gives it: its place and the part of the work it belongs to,
// then its blocks (paragraphs, headings, poetry, notes) with emphasis and passage links. A link
// opens its passage in the reader.
import type { CommentaryBlock, CommentaryEntry, CommentarySpan } from '../bridge/types/commentary';

function Span({ span, onOpen }: { span: CommentarySpan; onOpen: (ref: string) => void }) {
  const ref = span.ref;
  if (ref)
    return (
      <button type="button" className="cm-link" title={`Abrir ${ref}`} onClick={() => onOpen(ref)}>
        {span.text}
      </button>
    );
  return span.emphasis ? <em>{span.text}</em> : <>{span.text}</>;
}

function Block({ block, onOpen }: { block: CommentaryBlock; onOpen: (ref: string) => void }) {
  const spans = block.spans.map((s, i) => <Span key={i} span={s} onOpen={onOpen} />);
  if (block.k === 'h') return <h4 className="cm-heading">{spans}</h4>;
  if (block.k === 'v') return <p className="cm-poetry">{spans}</p>;
  if (block.k === 'n') return <p className="cm-note">{spans}</p>;
  return <p>{spans}</p>;
}

export function EntryView(props: { entry: CommentaryEntry; onOpen: (ref: string) => void; lang: string }) {
  const { entry } = props;
  return (
    <article className="cm-entry" lang={props.lang} aria-label={entry.title ? `${entry.ref} · ${entry.title}` : entry.ref}>
      <p className="cm-entry-head">
        <span className="cm-place">{entry.ref}</span>
        {entry.title && <span className="cm-part">{entry.title}</span>}
      </p>
      {entry.blocks.map((b, i) => (
        <Block key={i} block={b} onOpen={props.onOpen} />
      ))}
    </article>
  );
}
