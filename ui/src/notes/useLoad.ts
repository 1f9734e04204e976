// A load that is replaced by the next: a result arriving for an older request is dropped.
import { useCallback, useEffect, useState } from 'react';

export type LoadState<T> = { status: 'loading' } | { status: 'ok'; value: T } | { status: 'error'; error: unknown };

// `key` names the request; a new key (or `reload`) starts again and drops what was pending.
export function useLoad<T>(key: string, load: () => Promise<T>): [LoadState<T>, () => void] {
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{ of: string; value: LoadState<T> }>({ of: '', value: { status: 'loading' } });
  const of = `${key}#${attempt}`;
  useEffect(() => {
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
  return [state.of === of ? state.value : { status: 'loading' }, reload];
}
