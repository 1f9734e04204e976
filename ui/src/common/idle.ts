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
// refreshed copy, a stored bookmark). Returns the cancel. `idle` is the same as a promise, for a
// load that waits for it (rejected at once when its request is dropped).
export function whenIdle(work: () => void, timeout = 200): () => void {
  if (typeof requestIdleCallback === 'function') {
    const id = requestIdleCallback(() => work(), { timeout });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(work, 1);
  return () => clearTimeout(id);
}

export function idle(signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    const cancel = whenIdle(resolve);
    signal.addEventListener(
      'abort',
      () => {
        cancel();
        reject(new DOMException('Aborted', 'AbortError'));
      },
      { once: true },
    );
  });
}
