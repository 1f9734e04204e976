// Work that can wait until the page has drawn what the reader asked for.

// Right after the next frame is painted: what the next step will need (the chapters around),
// started as soon as the one asked for shows. Returns the cancel.
export function afterPaint(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => (timer = setTimeout(work)));
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

// When the page is next idle, and at the latest after `timeout` ms: what nothing waits for (a
// refreshed copy, a stored bookmark). Returns the cancel.
export function whenIdle(work: () => void, timeout = 200): () => void {
  if (typeof requestIdleCallback === 'function') {
    const id = requestIdleCallback(() => work(), { timeout });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(work, 1);
  return () => clearTimeout(id);
}
