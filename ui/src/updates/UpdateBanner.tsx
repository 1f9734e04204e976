// The update banner at the top of the main layout (desktop program): five seconds after the
// layout shows, the core says which release to offer (the stored one, or a check once six hours
// have passed); "Depois" hides that version until the next local midnight.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { UpdateBar } from './UpdateBar';
import { progressDetail, useInstall } from './useInstall';
import type { UpdateInfo, UpdaterState } from '../bridge/types/updates';
import './updates.css';

const BANNER_DELAY_MS = 5000;

export function UpdateBanner() {
  const [found, setFound] = useState<{ info: UpdateInfo; state: UpdaterState } | null>(null);
  const [notesOpen, setNotesOpen] = useState(false);
  const { state, install, reset } = useInstall('Não foi possível instalar a atualização.');

  useEffect(() => {
    let gone = false;
    const timer = window.setTimeout(() => {
      void (async () => {
        try {
          const updater = await call('updater.state');
          if (gone || !updater.available) return;
          const info = await call('updater.autoCheck');
          if (!gone && info) setFound({ info, state: updater });
        } catch {
          // An automatic check that fails shows nothing.
        }
      })();
    }, BANNER_DELAY_MS);
    return () => {
      gone = true;
      window.clearTimeout(timer);
    };
  }, []);

  if (!found) return null;
  const { info } = found;
  const later = () => {
    void call('updater.snooze', info.version).catch(() => undefined);
    reset();
    setFound(null);
  };

  return (
    <section className="update-banner" aria-label="Atualização do Kalamo">
      {state.kind === 'working' ? (
        <>
          <p role="status">
            {state.progress?.phase === 'instalando'
              ? `Instalando a versão ${info.version}… o Kalamo vai reiniciar sozinho.`
              : `Baixando a versão ${info.version}…${progressDetail(state.progress)}`}
          </p>
          <UpdateBar progress={state.progress} />
        </>
      ) : (
        <>
          <p>
            <strong>Nova versão do Kalamo: {info.version}</strong>
            {info.dateText && ` · publicada em ${info.dateText}`}
          </p>
          <div className="row-actions">
            {info.notes && (
              <button type="button" className="button" aria-expanded={notesOpen} onClick={() => setNotesOpen((o) => !o)}>
                {notesOpen ? 'Ocultar novidades' : 'Ver novidades'}
              </button>
            )}
            {found.state.systemText ? (
              <span className="update-system">{found.state.systemText}</span>
            ) : (
              <button type="button" className="button primary" onClick={() => void install()}>
                {state.failed ? 'Tentar de novo' : 'Atualizar agora'}
              </button>
            )}
            <button type="button" className="button" onClick={later}>
              Depois
            </button>
          </div>
        </>
      )}
      {notesOpen && info.notes && <pre className="update-notes">{info.notes}</pre>}
      {state.kind === 'idle' && state.failed && (
        <p className="inline-error" role="alert">
          {state.failed}
        </p>
      )}
    </section>
  );
}
