// The desk's creation area (outline, slides, verse cards, narration, questions); the tools live
// in create/. A new passage or main version starts the area afresh.
import { CreationArea as Area } from '../../create/CreationArea';
import type { Desk } from '../useDesk';

export function CreationArea({ desk, narrow = false }: { desk: Desk; narrow?: boolean }) {
  return (
    <Area
      key={`${desk.passage.reference}|${desk.main.id}`}
      passage={desk.passage}
      main={desk.main}
      narrow={narrow}
      onOpen={(ref) => desk.goTo(ref)}
    />
  );
}
