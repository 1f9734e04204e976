// Which insertion dialog is open, and the selection it will act on: remembered when it opens,
// since the focus (and with it the editor's selection) moves into the dialog.
import { useCallback, useRef, useState } from 'react';

import type { Range } from './useEditorView';

export type DialogKind = 'link' | 'verses' | 'audio' | 'book' | null;

export function useInsertDialogs() {
  const [dialog, setDialog] = useState<DialogKind>(null);
  const remembered = useRef<Range | null>(null);
  const open = useCallback((kind: DialogKind, at: Range | null) => {
    remembered.current = at;
    setDialog(kind);
  }, []);
  // Closes the dialog; the selection it was opened on, where an insertion goes.
  const close = useCallback(() => {
    setDialog(null);
    return remembered.current;
  }, []);
  return { dialog, open, close };
}
