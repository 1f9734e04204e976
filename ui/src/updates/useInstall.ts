// One install of the kept release, with the progress the core reports while it runs. The banner
// and the panel each keep their own; only the one that started listens to the progress.
import { useCallback, useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { messageOf } from '../common/useAsync';
import type { UpdateProgress } from '../bridge/types/updates';

const UPDATE_PROGRESS_EVENT = 'kalamo:update-progress';

type InstallState = { kind: 'idle'; failed: string | null } | { kind: 'working'; progress: UpdateProgress | null };

export function useInstall(fallback: string) {
  const [state, setState] = useState<InstallState>({ kind: 'idle', failed: null });
  const working = useRef(false);

  useEffect(() => {
    const onProgress = (e: Event) => {
      if (!working.current) return;
      setState({ kind: 'working', progress: (e as CustomEvent<UpdateProgress>).detail });
    };
    window.addEventListener(UPDATE_PROGRESS_EVENT, onProgress);
    return () => window.removeEventListener(UPDATE_PROGRESS_EVENT, onProgress);
  }, []);

  const install = useCallback(async () => {
    working.current = true;
    setState({ kind: 'working', progress: null });
    try {
      // On success the program restarts into the new version; until then it stays "installing".
      await call('updater.install');
      setState((s) => (s.kind === 'working' && s.progress ? s : { kind: 'working', progress: installing }));
    } catch (e) {
      working.current = false;
      setState({ kind: 'idle', failed: messageOf(e, fallback) });
    }
  }, [fallback]);

  const reset = useCallback(() => setState({ kind: 'idle', failed: null }), []);
  return { state, install, reset };
}

const installing: UpdateProgress = {
  phase: 'instalando',
  downloaded: 0,
  total: null,
  fraction: null,
  percent: null,
  downloadedText: '',
  totalText: null,
};

// " 42% (5,1 de 12 MB)" while the size is known, else nothing.
export function progressDetail(p: UpdateProgress | null): string {
  if (!p || p.percent === null || p.totalText === null) return '';
  return ` ${p.percent}% (${p.downloadedText} de ${p.totalText})`;
}
