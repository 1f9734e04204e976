// The reader's floating bars (the verse actions, the annotation tools) stay inside the reading
// column of the wide desk instead of reaching over the book list or the side panel: centred on
// the column, at most `maxWidth` wide, `margin` pixels clear of its sides.
export function columnFrame(column: { left: number; width: number }, maxWidth: number, margin: number): { left: number; width: number } {
  const width = Math.max(0, Math.min(maxWidth, column.width - 2 * margin));
  return { left: column.left + (column.width - width) / 2, width };
}

// Keeps `bar` (fixed) over the reading column while it exists; returns the undo.
export function keepInsideColumn(bar: HTMLElement, maxWidth: number, margin: number): () => void {
  const column = document.querySelector<HTMLElement>('.desk-reader');
  if (!column) return () => undefined;
  const update = () => {
    const frame = columnFrame(column.getBoundingClientRect(), maxWidth, margin);
    bar.style.left = `${frame.left}px`;
    bar.style.width = `${frame.width}px`;
    bar.style.transform = 'none';
  };
  update();
  const observer = new ResizeObserver(update);
  observer.observe(column);
  window.addEventListener('resize', update);
  return () => {
    observer.disconnect();
    window.removeEventListener('resize', update);
    for (const p of ['left', 'width', 'transform']) bar.style.removeProperty(p);
  };
}
