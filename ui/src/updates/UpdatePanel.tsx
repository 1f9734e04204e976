// The update card at the end of the home page (desktop program): the running version and a
// button that always checks; a release found can be installed from here, except where the
// package manager owns the install, which the card says in one sentence.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { messageOf } from '../common/useAsync';
import { UpdateBar } from './UpdateBar';
import { progressDetail, useInstall } from './useInstall';
import type { UpdateInfo, UpdaterState } from '../bridge/types/updates';

type Check =
  { kind: 'idle' } | { kind: 'checking' } | { kind: 'current' } | { kind: 'available'; info: UpdateInfo } | { kind: 'error'; text: string };

// `initial`: the updater's state asked for together with the page (none: the card asks itself).
export function UpdatePanel({ initial }: { initial?: UpdaterState }) {
  const [updater, setUpdater] = useState<UpdaterState | null>(initial ?? null);
  const [check, setCheck] = useState<Check>({ kind: 'idle' });
  const { state, install } = useInstall('Não foi possível instalar a atualização.');

  const known = initial !== undefined;
  useEffect(() => {
    if (known) return;
    let gone = false;
    call('updater.state')
      .then((s) => !gone && setUpdater(s))
      .catch(() => undefined);
    return () => {
      gone = true;
    };
  }, [known]);

  if (!updater?.available) return null;
  const working = state.kind === 'working';

  const runCheck = async () => {
    setCheck({ kind: 'checking' });
    try {
      const info = await call('updater.check');
      setCheck(info ? { kind: 'available', info } : { kind: 'current' });
    } catch (e) {
      setCheck({ kind: 'error', text: messageOf(e, 'Não foi possível verificar as atualizações.') });
    }
  };

  return (
    <section className="card update-panel" aria-label="Atualizações">
      <p>
        Versão <strong>{updater.version ?? '…'}</strong>
      </p>
      <button type="button" className="button" disabled={check.kind === 'checking' || working} onClick={() => void runCheck()}>
        {check.kind === 'checking' ? 'Verificando…' : 'Verificar atualizações'}
      </button>
      {check.kind === 'current' && <p role="status">Você está na versão mais recente.</p>}
      {check.kind === 'error' && (
        <p className="inline-error" role="alert">
          {check.text}
        </p>
      )}
      {check.kind === 'available' && (
        <div className="update-found">
          <p role="status">
            Nova versão disponível: <strong>{check.info.version}</strong>
            {check.info.dateText && ` · publicada em ${check.info.dateText}`}
          </p>
          {check.info.notes && <pre className="update-notes">{check.info.notes}</pre>}
          {updater.systemText ? (
            <p className="update-system">{updater.systemText}</p>
          ) : working ? (
            <>
              <p role="status">
                {state.progress?.phase === 'instalando'
                  ? 'Instalando… o Kalamo vai reiniciar sozinho.'
                  : `Baixando…${progressDetail(state.progress)}`}
              </p>
              <UpdateBar progress={state.progress} />
            </>
          ) : (
            <button type="button" className="button primary" onClick={() => void install()}>
              {state.failed ? 'Tentar de novo' : 'Atualizar agora'}
            </button>
          )}
          {state.kind === 'idle' && state.failed && (
            <p className="inline-error" role="alert">
              {state.failed}
            </p>
          )}
        </div>
      )}
    </section>
  );
}
