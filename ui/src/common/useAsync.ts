// Values loaded from the core, where the latest request wins and an answer to an older one is
// dropped. useAsync keeps the last value shown while the next one loads; useLoad shows loading
// for each new key and can start from a value already at hand.
import { useCallback, useEffect, useState } from 'react';

import { whenIdle } from './idle';

export interface Loaded<T> {
  value: T | undefined;
  error: unknown;
  loading: boolean;
  reload: () => void;
}

const sameInputs = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((x, i) => Object.is(x, b[i]));

export function useAsync<T>(load: (() => Promise<T>) | null, deps: readonly unknown[]): Loaded<T> {
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{ inputs: readonly unknown[]; value?: T; error?: unknown } | null>(null);
  const inputs = [...deps, attempt, load === null];
  useEffect(() => {
    if (!load) return;
    let live = true;
    load().then(
      (value) => live && setState({ inputs, value }),
      (error: unknown) => live && setState((s) => ({ inputs, value: s?.value, error })),
    );
    return () => {
      live = false;
    };
  }, inputs); // eslint-disable-line react-hooks/exhaustive-deps -- `inputs` are the caller's inputs; `load` is rebuilt each render
  const reload = useCallback(() => setAttempt((n) => n + 1), []);
  const current = state !== null && sameInputs(state.inputs, inputs);
  return {
    value: load ? state?.value : undefined,
    error: load && current ? state.error : undefined,
    loading: !!load && !current,
    reload,
  };
}

export type LoadState<T> = { status: 'loading' } | { status: 'ok'; value: T } | { status: 'error'; error: unknown };

// `key` names the request; a new key (or `reload`) starts again and drops what was pending.
// `known` gives a result already at hand for the key: it shows at once, with nothing loaded.
export function useLoad<T>(key: string, load: () => Promise<T>, known?: () => T | undefined): [LoadState<T>, () => void] {
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{ of: string; value: LoadState<T> }>({ of: '', value: { status: 'loading' } });
  const of = `${key}#${attempt}`;
  const ready = state.of === of || attempt > 0 ? undefined : known?.();
  useEffect(() => {
    // What was at hand is kept once the page is idle: the store it came from may drop it.
    if (ready !== undefined) return whenIdle(() => setState({ of, value: { status: 'ok', value: ready } }));
    let live = true;
    load().then(
      (value) => live && setState({ of, value: { status: 'ok', value } }),
      (error: unknown) => live && setState({ of, value: { status: 'error', error } }),
    );
    return () => {
      live = false;
    };
    // `load` is read for each new key; its identity does not start a load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [of]);
  const reload = useCallback(() => setAttempt((n) => n + 1), []);
  if (state.of === of) return [state.value, reload];
  return [ready !== undefined ? { status: 'ok', value: ready } : { status: 'loading' }, reload];
}

// The message of a failed call, or the screen's own words.
export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
