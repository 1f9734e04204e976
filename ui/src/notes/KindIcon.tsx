// Small line icons of the notes screens, drawn in the current text colour.
import type { NoteKind } from '../bridge/types/notes';

const PATHS = {
  note: 'M6 3.5h9l3.5 3.5V20.5H6zM9 11h6M9 14.5h6',
  sermon: 'M12 3.5a3 3 0 0 1 3 3v5a3 3 0 0 1-6 0v-5a3 3 0 0 1 3-3zM6.5 11.5a5.5 5.5 0 0 0 11 0M12 17v3.5',
  edit: 'M4.5 19.5l1-4L15.5 5.5l3 3-10 10zM13.5 7.5l3 3',
  delete: 'M4.5 7h15M9.5 7V4.5h5V7M6.5 7l1 13h9l1-13',
  history: 'M4.5 12a7.5 7.5 0 1 0 2.2-5.3M4.5 4.5v3h3M12 8v4.5l3 2',
};

export function NotesIcon({ name }: { name: keyof typeof PATHS }) {
  return (
    <svg className="icon" viewBox="0 0 24 24" width="18" height="18" aria-hidden="true" focusable="false">
      <path d={PATHS[name]} fill="none" stroke="currentColor" strokeWidth="1.7" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export const KindIcon = ({ kind }: { kind: NoteKind }) => (
  <span className={`kind-icon ${kind === 'note' ? 'note' : 'sermon'}`}>
    <NotesIcon name={kind === 'note' ? 'note' : 'sermon'} />
  </span>
);
