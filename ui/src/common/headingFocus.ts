// After the search box opens a passage, the keyboard focus goes to the passage's heading, so the
// reader starts there and not at the top of the page.
import { useEffect } from 'react';

let pending = false;

export function focusHeadingOnOpen() {
  pending = true;
}

// Called by the page that shows what was opened, with a key that changes when it has drawn it.
export function useOpenedHeadingFocus(key: string) {
  useEffect(() => {
    if (!pending) return;
    pending = false;
    const heading = document.querySelector<HTMLElement>('main h1');
    if (!heading) return;
    heading.tabIndex = -1;
    heading.focus();
  }, [key]);
}
