// "Notas em Markdown": the notes and sermons out as a folder of .md files that any Markdown editor
// opens (one folder per book, attachments in anexos/), and back in, or notes from another
// Markdown folder. The desktop picks a folder; the browser downloads and uploads a .zip.
import { useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import type { MarkdownImport, NotesFolderState } from '../bridge/types/markdown';
import { plural } from '../common/localDate';
import { base64ToBytes, bytesToBase64 } from '../editor/attachments';
import { saveGeneratedFile } from '../create/saveFile';
import { errorMessage } from './account';
import './markdown-notes.css';

// At most this many problem lines are listed; the rest are counted.
const SHOWN_PROBLEMS = 12;

interface Outcome {
  text: string;
  error: boolean;
  problems: string[];
}

function importOutcome(report: MarkdownImport): Outcome {
  return { text: report.message, error: false, problems: report.problems };
}

// `initial`: the folder's state asked for together with the page (none: the panel asks itself).
export function MarkdownNotesPanel({ onChanged, initial }: { onChanged: () => void; initial?: NotesFolderState }) {
  const [folders, setFolders] = useState<NotesFolderState>(initial ?? { available: false, name: null });
  const [busy, setBusy] = useState<'export' | 'import' | null>(null);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const picker = useRef<HTMLInputElement>(null);

  const known = initial !== undefined;
  useEffect(() => {
    if (known) return;
    call('files.notesFolderState')
      .then(setFolders)
      .catch(() => undefined);
  }, [known]);

  const run = async (kind: 'export' | 'import', action: () => Promise<Outcome | null>) => {
    setBusy(kind);
    setOutcome(null);
    try {
      const result = await action();
      if (result) {
        setOutcome(result);
        if (kind === 'import') onChanged();
      }
    } catch (e) {
      const fallback = kind === 'export' ? 'Não foi possível exportar as notas.' : 'Não foi possível importar as notas.';
      setOutcome({ text: errorMessage(e, fallback), error: true, problems: [] });
    } finally {
      setBusy(null);
    }
  };

  const exportNotes = () =>
    run('export', async () => {
      if (folders.available) {
        if ((await call('files.chooseNotesFolder', 'export')) === null) return null;
        const report = await call('files.exportNotesToFolder');
        return { text: report.message, error: false, problems: report.problems };
      }
      const report = await call('notes.exportMarkdownZip');
      await saveGeneratedFile(report.name, base64ToBytes(report.data), 'application/zip');
      return { text: report.message, error: false, problems: report.problems };
    });

  const importFolder = () =>
    run('import', async () => {
      if ((await call('files.chooseNotesFolder', 'import')) === null) return null;
      return importOutcome(await call('files.importNotesFromFolder'));
    });

  const disabled = busy !== null;
  const problems = outcome?.problems ?? [];
  return (
    <section className="card markdown-notes-panel" aria-label="Notas em Markdown">
      <h2 className="list-heading">Notas em Markdown</h2>
      <p className="muted small">
        Suas notas e sermões como arquivos .md, que abrem em qualquer editor de Markdown (Obsidian, Typora, VS Code): uma pasta por livro,
        os anexos em “anexos”. Depois é só trazer de volta — ou trazer notas de outra pasta de Markdown. Nada é apagado ao importar.
      </p>
      <div className="row-actions">
        <button type="button" className="button" disabled={disabled} onClick={exportNotes}>
          {busy === 'export' && <span className="spinner" aria-hidden="true" />}
          {folders.available ? 'Exportar para uma pasta…' : 'Baixar as notas (.zip)'}
        </button>
        <button
          type="button"
          className="button"
          disabled={disabled}
          onClick={() => (folders.available ? void importFolder() : picker.current?.click())}
        >
          {busy === 'import' && <span className="spinner" aria-hidden="true" />}
          {folders.available ? 'Importar de uma pasta…' : 'Importar um .zip…'}
        </button>
        <input
          ref={picker}
          type="file"
          hidden
          aria-label="Escolher o .zip das notas"
          accept="application/zip,.zip"
          onChange={(e) => {
            const chosen = e.target.files?.[0];
            e.target.value = '';
            if (!chosen) return;
            void run('import', async () => {
              const data = await bytesToBase64(new Uint8Array(await chosen.arrayBuffer()));
              return importOutcome(await call('notes.importMarkdownZip', data));
            });
          }}
        />
      </div>
      {outcome && (
        <div className="markdown-notes-outcome">
          <p className={outcome.error ? 'inline-error' : 'account-message'} role={outcome.error ? 'alert' : 'status'}>
            {outcome.text}
          </p>
          {problems.length > 0 && (
            <details open={problems.length <= 3}>
              <summary>{plural(problems.length, 'aviso', 'avisos')}</summary>
              <ul className="markdown-notes-problems small">
                {problems.slice(0, SHOWN_PROBLEMS).map((line, i) => (
                  <li key={i}>{line}</li>
                ))}
                {problems.length > SHOWN_PROBLEMS && <li className="muted">e mais {problems.length - SHOWN_PROBLEMS}.</li>}
              </ul>
            </details>
          )}
        </div>
      )}
    </section>
  );
}
