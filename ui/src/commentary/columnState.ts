// Whether the reader shows the commentary column, and which commentary: kept on the device under
// `kalamo.commentary-column` (a commentary id; "" or nothing: no column). A stored id that is
// not installed shows the first installed commentary.
import { useState } from 'react';

import { deviceStorage } from '../bridge/deviceStorage';

const COLUMN_KEY = 'kalamo.commentary-column';

export interface CommentaryColumnState {
  shown: boolean;
  id: string | null; // null: the first installed
  show: (id: string | null) => void;
  hide: () => void;
}

export function useCommentaryColumn(): CommentaryColumnState {
  const [stored, setStored] = useState(() => deviceStorage.getItem(COLUMN_KEY) ?? '');
  const save = (value: string) => {
    setStored(value);
    deviceStorage.setItem(COLUMN_KEY, value);
  };
  return {
    shown: stored !== '',
    id: stored === '' || stored === '*' ? null : stored,
    show: (id) => save(id ?? '*'),
    hide: () => save(''),
  };
}
