// A load that is replaced by the next: a result arriving for an older request is dropped.
import { useCallback, useEffect, useState } from 'react';

import { whenIdle } from '../common/idle';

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
