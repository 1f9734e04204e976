// The pack download panel: what the server offers, grouped by kind, with download and removal on
// this device. One action at a time; a download shows the bytes received.
import { useEffect, useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { entryDetails, formatPackSize, KIND_GROUPS, sortEntries } from './packList';
import type { CatalogueEntry, InstalledPack, PackKind } from '../bridge/types/packs';
import './packs.css';

const PACK_PROGRESS_EVENT = 'kalamo:pack-progress';
const OFFLINE = 'Sem conexão com o servidor: não dá para baixar agora.';

type Progress = { id: string; received: number; total: number | null };

function errorText(e: unknown, fallback: string) {
  return e instanceof Error && e.message ? e.message : fallback;
}

export function PackPanel(props: { kinds?: PackKind[]; onlyMissing?: boolean; onChanged?: () => void }) {
  const { kinds, onlyMissing = false, onChanged } = props;
  const listed = useAsync(
    () =>
      call('packs.installed')
        .then((list) => new Map(list.map((p) => [p.id, p])))
        .catch(() => new Map<string, InstalledPack>()),
    [],
  ).value;
  // After a download or a removal, the list as the core then gives it.
  const [changed, setInstalled] = useState<Map<string, InstalledPack> | null>(null);
  const installed = changed ?? listed ?? null;
  const offered = useAsync(async () => {
    const server = await call('cloud.server');
    const list = await call('cloud.packList');
    const codes = [...new Set(list.map((e) => e.lang).filter((l): l is string => !!l))];
    const langNames = codes.length ? await call('text.languageNames', codes).catch(() => codes) : [];
    return {
      server: server.address,
      catalogue: list,
      names: Object.fromEntries(codes.map((c, i) => [c, langNames[i] ?? c])),
    };
  }, []);
  const catalogue: CatalogueEntry[] | null = offered.status === 'error' ? [] : (offered.value?.catalogue ?? null);
  const server = offered.value?.server ?? '';
  const names = offered.value?.names;
  const [busy, setBusy] = useState<string | null>(null);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [actionError, setError] = useState<string | null>(null);
  const error = actionError ?? (offered.status === 'error' ? OFFLINE : null);

  useEffect(() => {
    const onProgress = (e: Event) => setProgress((e as CustomEvent<Progress>).detail);
    window.addEventListener(PACK_PROGRESS_EVENT, onProgress);
    return () => window.removeEventListener(PACK_PROGRESS_EVENT, onProgress);
  }, []);

  const langName = useMemo(() => (code: string) => names?.[code] ?? code, [names]);
  if (!installed || !catalogue) return null;

  const shown = catalogue.filter((e) => !kinds || kinds.includes(e.kind as PackKind));
  if (onlyMissing && shown.length > 0 && shown.every((e) => installed.has(e.id))) return null;

  const run = async (id: string, action: () => Promise<unknown>) => {
    setBusy(id);
    setProgress(null);
    setError(null);
    try {
      await action();
      const list = await call('packs.installed');
      setInstalled(new Map(list.map((p) => [p.id, p])));
      onChanged?.();
    } catch (e) {
      setError(errorText(e, 'Não foi possível concluir.'));
    } finally {
      setBusy(null);
      setProgress(null);
    }
  };

  return (
    <div className="pack-panel">
      {error && (
        <p className="inline-error" role="alert">
          {error}
        </p>
      )}
      {KIND_GROUPS.map(({ kind, heading }) => {
        const entries = sortEntries(
          shown.filter((e) => e.kind === kind),
          langName,
        );
        if (!entries.length) return null;
        return (
          <section key={kind} className="pack-group" aria-label={heading}>
            <h3 className="list-heading">{heading}</h3>
            <ul className="pack-list">
              {entries.map((e) => {
                const here = installed.get(e.id);
                const p = progress && progress.id === e.id ? progress : null;
                return (
                  <li key={e.id} className="pack-row">
                    <div className="pack-text">
                      <strong>
                        {e.name}
                        {e.abbreviation ? ` · ${e.abbreviation}` : ''}
                      </strong>
                      <span className="muted small">{entryDetails(e, langName)}</span>
                    </div>
                    <div className="pack-action">
                      {busy === e.id ? (
                        <div className="pack-progress" role="status" aria-label="Aguarde">
                          <progress aria-label="Aguarde" max={p?.total ?? e.sizeBytes} value={p ? p.received : undefined} />
                          <span className="muted small">
                            {p ? `${formatPackSize(p.received)} de ${formatPackSize(p.total ?? e.sizeBytes)}` : 'Aguarde'}
                          </span>
                        </div>
                      ) : here?.bundled ? (
                        <span className="pack-offline">
                          <span aria-hidden="true">✓</span> sempre offline
                        </span>
                      ) : here ? (
                        <button
                          type="button"
                          className="button"
                          disabled={busy !== null}
                          aria-label={`Remover ${e.name} do aparelho`}
                          onClick={() => run(e.id, () => call('packs.remove', e.id))}
                        >
                          <span aria-hidden="true">✕</span> Remover
                        </button>
                      ) : (
                        <button
                          type="button"
                          className="button primary"
                          disabled={busy !== null}
                          aria-label={`Baixar ${e.name}`}
                          onClick={() => run(e.id, () => call('packs.download', e, server))}
                        >
                          <span aria-hidden="true">↓</span> Baixar
                        </button>
                      )}
                    </div>
                  </li>
                );
              })}
            </ul>
          </section>
        );
      })}
    </div>
  );
}
