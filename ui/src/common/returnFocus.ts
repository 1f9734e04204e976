// A dialog opened without a trigger button (a shortcut, the start of the program) gives the focus
// back to where it was when it opened: the handler for the dialog's close auto-focus.
import { useState } from 'react';

export function useReturnFocus(): (e: Event) => void {
  const [opener] = useState(() => document.activeElement as HTMLElement | null);
  return (e) => {
    e.preventDefault();
    opener?.focus();
  };
}
