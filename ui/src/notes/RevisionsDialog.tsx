// "Versões anteriores": the bodies of a note that sync merges replaced on this device, newest
// first, each with its dates and a restore button. Restoring is the caller's ordinary edit.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import type { NoteRevision } from '../bridge/types/notes';
import { NotesDialog } from './Dialog';
import { errorText } from './errors';

const WHEN = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'short' });

export function RevisionsDialog(props: { noteId: string; onRestore: (body: string) => Promise<void> | void; onClose: () => void }) {
  const listed = useAsync(() => call('getNoteRevisions', props.noteId), [props.noteId]);
  const revisions: NoteRevision[] | null = listed.value ?? null;
  const [failed, setError] = useState<string | null>(null);
  const error = failed ?? (listed.status === 'error' ? errorText(listed.error, 'Não foi possível ler as versões anteriores.') : null);
  const [restoring, setRestoring] = useState(false);

  const restore = async (body: string) => {
    setRestoring(true);
    setError(null);
    try {
      await props.onRestore(body);
      props.onClose();
    } catch (e) {
      setError(errorText(e, 'Não foi possível restaurar.'));
    } finally {
      setRestoring(false);
    }
  };

  return (
    <NotesDialog
      title="Versões anteriores"
      description="Textos desta nota substituídos ao sincronizar. Restaurar um deles o torna a versão atual."
      onClose={props.onClose}
      wide
    >
      {revisions === null && !error && <p className="notes-empty">Carregando…</p>}
      {revisions?.length === 0 && <p className="notes-empty">Nenhuma versão anterior desta nota.</p>}
      {revisions && revisions.length > 0 && (
        <ol className="revision-list">
          {revisions.map((r, i) => (
            <li key={`${r.replacedAt}-${i}`} className="revision">
              <p className="revision-when">
                Escrita em {WHEN.format(new Date(r.updatedAt))} · substituída em {WHEN.format(new Date(r.replacedAt))}
                {r.device && ` · guardada em ${r.device}`}
              </p>
              <p className="revision-body">{r.text || '(sem texto)'}</p>
              <button type="button" className="button" disabled={restoring} onClick={() => void restore(r.body)}>
                Restaurar esta versão
              </button>
            </li>
          ))}
        </ol>
      )}
      {error && (
        <p className="notes-error" role="alert">
          {error}
        </p>
      )}
    </NotesDialog>
  );
}
