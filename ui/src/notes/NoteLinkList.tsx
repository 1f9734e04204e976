// Notes cited by title and reference, each opening its passage.
import type { NoteLinkItem } from '../bridge/types/notes';

export function NoteLinkList(props: { notes: NoteLinkItem[]; onOpen: (ref: string) => void }) {
  return (
    <ul className="cited-notes">
      {props.notes.map((n) => (
        <li key={n.id}>
          <button type="button" className="cited-note" onClick={() => props.onOpen(n.ref)}>
            <span className="cited-note-title">{n.title}</span>
            <span className="cited-note-ref">{n.ref}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}
