// Asking the shell to show the search page for a text, from any search box.
import { MAX_QUERY } from '../shell/location';

const OPEN_SEARCH_EVENT = 'kalamo:open-search';

export function openSearch(query: string): void {
  const q = [...query.trim()].slice(0, MAX_QUERY).join('');
  if (q) window.dispatchEvent(new CustomEvent<string>(OPEN_SEARCH_EVENT, { detail: q }));
}

// Runs `open` with each text the search boxes ask for; returns the function that stops it.
export function onOpenSearch(open: (query: string) => void): () => void {
  const listener = (e: Event) => open((e as CustomEvent<string>).detail);
  window.addEventListener(OPEN_SEARCH_EVENT, listener);
  return () => window.removeEventListener(OPEN_SEARCH_EVENT, listener);
}
