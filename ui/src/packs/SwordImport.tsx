// "Importar módulos SWORD": the modules of a SWORD library on this computer (by default the
// folders SWORD programs use), chosen with a folder dialog on the desktop or a path field in the
// browser, imported one after another with a progress bar; each says how it went.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useEffect, useState } from 'react';

import { onDesktop } from '../bridge/bridge';
import { call } from '../bridge/methods';
import type { SwordProgress, SwordResult, SwordScan } from '../bridge/types/packs';
import { plural } from '../common/localDate';
import { messageOf } from '../common/useAsync';
import { formatPackSize } from './packList';
import './packs.css';

export const SWORD_PROGRESS_EVENT = 'kalamo:sword-progress';

export function SwordImportDialog(props: { onClose: () => void; onChanged: () => void }) {
  const [folder, setFolder] = useState('');
  // The modules listed, and the folder they were read from (null: the default folders).
  const [scan, setScan] = useState<(SwordScan & { folder: string | null }) | null>(null);
  const [scanError, setScanError] = useState<string | null>(null);
  const [chosen, setChosen] = useState<Set<string>>(new Set());
  const [progress, setProgress] = useState<SwordProgress | null>(null);
  const [importing, setImporting] = useState(false);
  const [results, setResults] = useState<SwordResult[] | null>(null);

  const look = async (path: string) => {
    setScanError(null);
    setResults(null);
    setChosen(new Set());
    const from = path.trim() || null;
    try {
      setScan({ ...(await call('packs.scanSword', from)), folder: from });
    } catch (e) {
      setScan(null);
      setScanError(messageOf(e, 'Não foi possível ler a pasta.'));
    }
  };
  useEffect(() => {
    void look('');
  }, []);
  useEffect(() => {
    const onProgress = (e: Event) => setProgress((e as CustomEvent<SwordProgress>).detail);
    window.addEventListener(SWORD_PROGRESS_EVENT, onProgress);
    return () => window.removeEventListener(SWORD_PROGRESS_EVENT, onProgress);
  }, []);

  const choose = async () => {
    const path = await call('files.chooseSwordFolder', folder.trim() || (scan?.folders[0] ?? null)).catch(() => null);
    if (path === null) return;
    setFolder(path);
    await look(path);
  };
  const toggle = (name: string) => {
    const next = new Set(chosen);
    if (next.has(name)) next.delete(name);
    else next.add(name);
    setChosen(next);
  };
  const runImport = async () => {
    if (!scan) return;
    setImporting(true);
    setProgress(null);
    setResults(null);
    const names = scan.modules.filter((m) => chosen.has(m.name)).map((m) => m.name);
    try {
      const r = await call('packs.importSword', scan.folder, names);
      setResults(r.results);
      if (r.results.some((x) => x.ok)) props.onChanged();
      setChosen(new Set());
      const again = await call('packs.scanSword', scan.folder).catch(() => scan);
      setScan({ ...again, folder: scan.folder });
    } catch (e) {
      setResults(names.map((name) => ({ name, ok: false, message: messageOf(e, 'A importação não deu certo.') })));
    } finally {
      setImporting(false);
      setProgress(null);
    }
  };
  const describe = (name: string) => scan?.modules.find((m) => m.name === name)?.description ?? name;

  return (
    <RadixDialog.Root open onOpenChange={(open) => !open && !importing && props.onClose()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="modal-backdrop" />
        <RadixDialog.Content className="notes-dialog wide sword-import">
          <header className="notes-dialog-head">
            <RadixDialog.Title>Importar módulos SWORD</RadixDialog.Title>
            <RadixDialog.Close className="icon-button" aria-label="Fechar" disabled={importing}>
              ×
            </RadixDialog.Close>
          </header>
          <RadixDialog.Description className="notes-dialog-desc">
            Bíblias, comentários e índices de tópicos que programas SWORD (como o Xiphos) já instalaram neste computador viram pacotes do
            Kalamo.
          </RadixDialog.Description>
          <div className="notes-dialog-body">
            <form
              className="sword-folder"
              onSubmit={(e) => {
                e.preventDefault();
                void look(folder);
              }}
            >
              <label className="sword-folder-field">
                <span>Pasta da biblioteca SWORD</span>
                <input
                  type="text"
                  value={folder}
                  spellCheck={false}
                  placeholder={scan?.folders.join(', ') || '~/.sword ou /usr/share/sword'}
                  onChange={(e) => setFolder(e.target.value)}
                />
              </label>
              <div className="sword-folder-actions">
                {onDesktop() && (
                  <button type="button" className="button" disabled={importing} onClick={() => void choose()}>
                    Escolher pasta…
                  </button>
                )}
                <button type="submit" className="button" disabled={importing}>
                  Procurar módulos
                </button>
              </div>
            </form>
            {scanError && (
              <p className="inline-error" role="alert">
                {scanError}
              </p>
            )}
            {scan && <ModuleList scan={scan} chosen={chosen} disabled={importing} onToggle={toggle} />}
            {importing && (
              <div className="sword-progress" role="status">
                <progress aria-label="Progresso da importação" max={progress?.count ?? chosen.size} value={progress?.done ?? 0} />
                <span className="muted small">
                  {progress?.name
                    ? `Importando ${describe(progress.name)} (${progress.done + 1} de ${progress.count})`
                    : 'Preparando a importação…'}
                </span>
              </div>
            )}
            {results && <Results results={results} describe={describe} />}
            <div className="sword-actions">
              <button type="button" className="button primary" disabled={importing || chosen.size === 0} onClick={() => void runImport()}>
                {chosen.size > 1 ? `Importar ${chosen.size} módulos` : 'Importar módulo'}
              </button>
            </div>
          </div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

function ModuleList(props: { scan: SwordScan; chosen: Set<string>; disabled: boolean; onToggle: (name: string) => void }) {
  const { scan } = props;
  if (scan.modules.length === 0)
    return (
      <p className="muted">
        {scan.folders.length === 0
          ? 'Nenhuma biblioteca SWORD encontrada em ~/.sword nem em /usr/share/sword. Indique a pasta onde o seu programa SWORD guarda os módulos.'
          : `Nenhum módulo em ${scan.folders.join(', ')}.`}
      </p>
    );
  return (
    <section aria-label="Módulos encontrados">
      <h3 className="list-heading">
        {plural(scan.modules.length, 'módulo encontrado', 'módulos encontrados')}{' '}
        <span className="muted small">em {scan.folders.join(', ')}</span>
      </h3>
      <ul className="pack-list">
        {scan.modules.map((m) => {
          const blocked = m.refusal || (m.installed ? 'Já importado: remova o pacote no painel de pacotes para importar de novo.' : '');
          return (
            <li key={m.name} className="pack-row sword-row">
              <label className="sword-choice">
                <input
                  type="checkbox"
                  checked={props.chosen.has(m.name)}
                  disabled={props.disabled || !!blocked}
                  onChange={() => props.onToggle(m.name)}
                />
                <span className="pack-text">
                  <strong>{m.description}</strong>
                  <span className="muted small">
                    {m.name} · {m.kindName} · {m.langName} · {formatPackSize(m.size)}
                  </span>
                  {blocked && <span className="small sword-refusal">{blocked}</span>}
                </span>
              </label>
            </li>
          );
        })}
      </ul>
      {scan.problems.length > 0 && (
        <details className="sword-problems">
          <summary className="small">{plural(scan.problems.length, 'arquivo .conf ilegível', 'arquivos .conf ilegíveis')}</summary>
          <ul className="small">
            {scan.problems.map((p) => (
              <li key={p}>{p}</li>
            ))}
          </ul>
        </details>
      )}
    </section>
  );
}

function Results(props: { results: SwordResult[]; describe: (name: string) => string }) {
  return (
    <section aria-label="Resultado da importação">
      <ul className="sword-results">
        {props.results.map((r) =>
          r.ok ? (
            <li key={r.name} className="sword-ok">
              <span aria-hidden="true">✓</span> {props.describe(r.name)}: importado ({r.entries.toLocaleString('pt-BR')}{' '}
              {r.entries === 1 ? 'entrada' : 'entradas'})
              {r.notes.length > 0 && (
                <ul className="muted small">
                  {r.notes.map((n) => (
                    <li key={n}>{n}</li>
                  ))}
                </ul>
              )}
            </li>
          ) : (
            <li key={r.name} className="inline-error" role="alert">
              Não foi possível importar {props.describe(r.name)}. {r.message}
            </li>
          ),
        )}
      </ul>
    </section>
  );
}
