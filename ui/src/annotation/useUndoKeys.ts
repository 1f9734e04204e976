// Ctrl+Z (Cmd+Z) undoes the reader's last annotation or verse highlight, Shift+Ctrl+Z and Ctrl+Y
// redo, in or out of the annotation mode, unless the focus is in a text field (which keeps its
// own undo).
import { useEffect } from 'react';

import type { Annotation } from './useAnnotation';

export const inTextField = (el: Element | null) =>
  !!el && (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || (el as HTMLElement).isContentEditable);

export function useUndoKeys(ann: Annotation) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || inTextField(document.activeElement)) return;
      const key = e.key.toLowerCase();
      if (key === 'z' && !e.shiftKey) ann.undo();
      else if ((key === 'z' && e.shiftKey) || key === 'y') ann.redo();
      else return;
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [ann]);
}
