// A value loaded from the core when its inputs change: the latest answer wins, the last value
// stays shown while the next one loads, and a failure is kept as the error the screen shows.
import { useCallback, useEffect, useState } from 'react';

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

// The message of a failed call, or the screen's own words.
export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
