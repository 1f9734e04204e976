// The notes elsewhere that cite one verse. The verse tools' "Notas" tab mounts it; it reloads
// when the passage's note count changes and draws nothing while there are none. The notes panel
// lists those citing the whole passage the same way.
import { call } from '../bridge/methods';
import { NoteLinkList } from './NoteLinkList';
import type { NoteLinkItem } from '../bridge/types/notes';
import { useAsync } from '../common/useAsync';

export function Backlinks(props: { book: number; chapter: number; verse: number; noteCount: number; onOpen: (ref: string) => void }) {
  const { book, chapter, verse, noteCount } = props;
  const load = useAsync(() => call('getBacklinks', { book, chapter, verse }), [book, chapter, verse, noteCount]);
  if (load.status !== 'ok') return null;
  return <CitedIn notes={load.value} onOpen={props.onOpen} />;
}

// "Citado em outras notas · <n>" and the notes, or nothing when there are none.
export function CitedIn(props: { notes: NoteLinkItem[]; onOpen: (ref: string) => void }) {
  if (props.notes.length === 0) return null;
  return (
    <section className="backlinks" aria-label="Citado em outras notas">
      <h3 className="slot-title">Citado em outras notas · {props.notes.length}</h3>
      <NoteLinkList notes={props.notes} onOpen={props.onOpen} />
    </section>
  );
}
