// The notes elsewhere that cite one verse. The verse tools' "Notas" tab mounts it; it reloads
// when the passage's note count changes and draws nothing while there are none.
import { call } from '../bridge/methods';
import { NoteLinkList } from './NoteLinkList';
import { useLoad } from '../common/useAsync';

export function Backlinks(props: { book: number; chapter: number; verse: number; noteCount: number; onOpen: (ref: string) => void }) {
  const { book, chapter, verse, noteCount } = props;
  const [load] = useLoad(`${book}:${chapter}:${verse}:${noteCount}`, () => call('getBacklinks', { book, chapter, verse }));
  if (load.status !== 'ok' || load.value.length === 0) return null;
  return (
    <section className="backlinks" aria-label="Citado em outras notas">
      <h3 className="slot-title">Citado em outras notas · {load.value.length}</h3>
      <NoteLinkList notes={load.value} onOpen={props.onOpen} />
    </section>
  );
}
