// Notes cited by title and reference, each opening its passage.
import type { NoteLinkItem } from './types';

export function NoteLinkList(props: { notes: NoteLinkItem[]; onOpen: (ref: string) => void }) {
  return (
    <ul className="note-links">
      {props.notes.map((n) => (
        <li key={n.id}>
          <button type="button" className="note-link" onClick={() => props.onOpen(n.ref)}>
            <span className="note-link-title">{n.title}</span>
            <span className="note-link-ref">{n.ref}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}
