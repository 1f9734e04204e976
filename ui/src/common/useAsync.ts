// Values loaded from the core, where the latest request wins and an answer to an older one is
// dropped. `deps` name the request: a new one (or `reload`) starts again and aborts what was
// pending, whose signal `load` may read between its steps. While the next answer loads, the last
// one stays in `value`; `status` tells whether it is the answer for the current request.
import { useCallback, useEffect, useState } from 'react';

import { whenIdle } from './idle';

export type LoadState<T> = { status: 'loading' } | { status: 'ok'; value: T } | { status: 'error'; error: unknown };

export type Loaded<T> = (
  | { status: 'idle' | 'loading'; value: T | undefined; error: undefined }
  | { status: 'ok'; value: T; error: undefined }
  | { status: 'error'; value: T | undefined; error: unknown }
) & { loading: boolean; reload: () => void };

const sameInputs = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((x, i) => Object.is(x, b[i]));

// `load` null loads nothing (status "idle"). `known` gives an answer already at hand for a new
// request: it shows at once, with nothing loaded.
export function useAsync<T>(
  load: ((signal: AbortSignal) => Promise<T>) | null,
  deps: readonly unknown[],
  known?: () => T | undefined,
): Loaded<T> {
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{ inputs: readonly unknown[]; value?: T; failed?: { error: unknown } } | null>(null);
  const inputs = [...deps, attempt, load === null];
  const current = state !== null && sameInputs(state.inputs, inputs);
  const ready = !load || current || attempt > 0 ? undefined : known?.();
  useEffect(() => {
    if (!load) return;
    // What was at hand is kept once the page is idle: the store it came from may drop it.
    if (ready !== undefined) return whenIdle(() => setState({ inputs, value: ready }));
    const request = new AbortController();
    load(request.signal).then(
      (value) => request.signal.aborted || setState({ inputs, value }),
      (error: unknown) => request.signal.aborted || setState((s) => ({ inputs, value: s?.value, failed: { error } })),
    );
    return () => request.abort();
  }, inputs); // eslint-disable-line react-hooks/exhaustive-deps -- `inputs` are the caller's inputs; `load` is rebuilt each render
  const reload = useCallback(() => setAttempt((n) => n + 1), []);
  if (!load) return { status: 'idle', value: undefined, error: undefined, loading: false, reload };
  if (current && state.failed) return { status: 'error', value: state.value, error: state.failed.error, loading: false, reload };
  if (current) return { status: 'ok', value: state.value as T, error: undefined, loading: false, reload };
  if (ready !== undefined) return { status: 'ok', value: ready, error: undefined, loading: false, reload };
  return { status: 'loading', value: state?.value, error: undefined, loading: true, reload };
}

// Resolves after `ms`, or rejects at once when `signal` aborts: a load that waits for typing to
// pause is dropped with its request.
export function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = window.setTimeout(resolve, ms);
    const abort = () => {
      window.clearTimeout(timer);
      reject(new DOMException('Aborted', 'AbortError'));
    };
    signal.addEventListener('abort', abort, { once: true });
  });
}

// The message of a failed call, or the screen's own words.
export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
