// "Sincronizar por arquivo": without an account, the notes, sermons and marks travel in one file
// kept in a synced folder; the newest edit of each record wins on every device.
import { useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { errorMessage, type Message } from './account';

const FILE_NAME = 'kalamo-sincronizacao.json';

function download(text: string) {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = FILE_NAME;
  document.body.append(a);
  a.click();
  a.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

type FileState = { available: boolean; name: string | null };

// `initial`: the file's state asked for together with the page (none: the panel asks itself).
export function FileSyncPanel({ onChanged, initial }: { onChanged: () => void; initial?: FileState }) {
  const [state, setState] = useState<FileState>(initial ?? { available: false, name: null });
  const [busy, setBusy] = useState<string | null>(null);
  const [message, setMessage] = useState<Message>(null);
  const picker = useRef<HTMLInputElement>(null);

  const known = initial !== undefined;
  useEffect(() => {
    if (known) return;
    call('files.syncFileState')
      .then(setState)
      .catch(() => undefined);
  }, [known]);

  const run = async (label: string, action: () => Promise<string | null>) => {
    if (busy !== null) return;
    setBusy(label);
    setMessage(null);
    try {
      const text = await action();
      if (text !== null) {
        setMessage({ text, error: false });
        onChanged();
      }
    } catch (e) {
      setMessage({ text: errorMessage(e, 'Não foi possível sincronizar.'), error: true });
    } finally {
      setBusy(null);
    }
  };

  // Busy buttons stay focusable (aria-disabled, not disabled), so the keyboard's place is kept.
  const disabled = busy !== null;
  return (
    <section className="card file-sync-panel" aria-label="Sincronizar por arquivo">
      <h2 className="list-heading">Sincronizar por arquivo</h2>
      <p className="muted small">
        Sem conta: notas, sermões e marcas vão num arquivo. Guarde-o numa pasta do OneDrive, Google Drive ou Syncthing e sincronize em cada
        aparelho: vence a edição mais recente.
      </p>
      {state.available && (
        <div className="row-actions">
          {state.name && (
            <button
              type="button"
              className="button primary"
              aria-disabled={disabled}
              onClick={() => run('file', () => call('files.syncWithFile'))}
            >
              {busy === 'file' && <span className="spinner" aria-hidden="true" />}
              Sincronizar com {state.name}
            </button>
          )}
          <button
            type="button"
            className="button"
            aria-disabled={disabled}
            onClick={() =>
              run('choose', async () => {
                const name = await call('files.chooseSyncFile');
                if (name === null) return null;
                setState({ available: true, name });
                return call('files.syncWithFile');
              })
            }
          >
            {state.name ? 'Escolher outro arquivo…' : 'Sincronizar com um arquivo…'}
          </button>
        </div>
      )}
      <div className="row-actions">
        <button
          type="button"
          className="button"
          aria-disabled={disabled}
          onClick={() =>
            run('export', async () => {
              const { file, summary } = await call('exportSyncReport');
              download(JSON.stringify(file));
              return summary;
            })
          }
        >
          Exportar
        </button>
        <button type="button" className="button" aria-disabled={disabled} onClick={() => !disabled && picker.current?.click()}>
          Importar
        </button>
        <input
          ref={picker}
          type="file"
          hidden
          aria-label="Escolher o arquivo de sincronização"
          accept="application/json,.json"
          onChange={(e) => {
            const chosen = e.target.files?.[0];
            e.target.value = '';
            if (!chosen) return;
            void run('import', async () => {
              const report = await call('importSync', await chosen.text());
              return call('text.summarizeMerge', report);
            });
          }}
        />
      </div>
      {message && (
        <p className={message.error ? 'inline-error' : 'account-message'} role={message.error ? 'alert' : 'status'}>
          {message.text}
        </p>
      )}
    </section>
  );
}
