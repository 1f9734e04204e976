// The reader's keys (wide layout): arrows change chapter, j/k walk the verses, n opens the
// composer, h toggles a yellow highlight.

type ReaderKey = 'prev' | 'next' | 'down' | 'up' | 'note' | 'highlight';

const KEYS: Record<string, ReaderKey> = {
  ArrowLeft: 'prev',
  ArrowRight: 'next',
  j: 'down',
  k: 'up',
  n: 'note',
  h: 'highlight',
};

// Focus targets that keep their keys: editable and list controls.
const OWN_KEYS =
  'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="tablist"], [role="combobox"], [role="radiogroup"], [role="menu"], [role="listbox"], [data-reading-mode-toggle]';

export function readerKey(
  e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'defaultPrevented'>,
  focus: Element | null,
  dialogOpen: boolean,
): ReaderKey | null {
  if (e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented || dialogOpen) return null;
  if (focus && focus.closest(OWN_KEYS)) return null;
  return KEYS[e.key] ?? null;
}
