// Whether a key press may page through the screen's items: no modifier held and no field taking
// the keys.
export function arrowKeysAllowed(e: KeyboardEvent): boolean {
  if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.defaultPrevented) return false;
  const el = document.activeElement as HTMLElement | null;
  if (!el) return true;
  return !(el.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(el.tagName));
}
