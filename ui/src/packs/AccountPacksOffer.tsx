// The packs the account's other devices use and this one lacks, offered in one tap: a new device
// learns them from the account's data (by sync or by a sync file) and downloads them all.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { deviceStorage } from '../bridge/deviceStorage';
import { formatPackSize } from './packList';
import type { CatalogueEntry } from '../bridge/types/packs';
import './packs.css';

// The missing list the user answered "Agora não" to; a different list is offered again.
const HIDDEN_KEY = 'kalamo.packs-offer-hidden';

function errorText(e: unknown) {
  return e instanceof Error && e.message ? e.message : 'Não foi possível baixar os pacotes.';
}

// `missing`: the account's packs this device lacks, asked for together with the page (none: the
// offer asks itself); a new list (the page loaded again) is offered anew.
export function AccountPacksOffer({
  onChanged,
  dismissible = true,
  missing: known,
}: {
  onChanged: () => void;
  dismissible?: boolean;
  missing?: string[];
}) {
  const [hidden, setHidden] = useState(() => deviceStorage.getItem(HIDDEN_KEY));
  const [running, setRunning] = useState<{ index: number; name: string } | null>(null);
  const [error, setError] = useState<string | null>(null);

  const offer = useAsync(async () => {
    const missing = known ?? (await call('packs.forAccount')).missing;
    if (!missing.length) return null;
    const [server, catalogue] = await Promise.all([call('cloud.server'), call('cloud.packList')]);
    const entries = missing.map((id) => catalogue.find((e) => e.id === id)).filter((e): e is CatalogueEntry => !!e);
    return { entries, server: server.address };
  }, [known]).value;

  if (!offer || !offer.entries.length) return null;
  const ids = offer.entries.map((e) => e.id).join(',');
  if (dismissible && hidden === ids && !running) return null;

  const total = offer.entries.reduce((sum, e) => sum + e.sizeBytes, 0);
  const count = offer.entries.length;
  const downloadAll = async () => {
    setError(null);
    try {
      for (const [index, entry] of offer.entries.entries()) {
        setRunning({ index, name: entry.name });
        await call('packs.download', entry, offer.server);
      }
      setRunning(null);
      onChanged();
    } catch (e) {
      setRunning(null);
      setError(errorText(e));
      onChanged();
    }
  };

  return (
    <section className="card account-packs" aria-labelledby="account-packs-title">
      <h2 id="account-packs-title" className="list-heading">
        Pacotes dos seus outros aparelhos
      </h2>
      <p className="muted small">
        {count === 1
          ? 'Este pacote, que você usa em outro aparelho, ainda não está neste:'
          : `Estes ${count} pacotes, que você usa em outros aparelhos, ainda não estão neste:`}
      </p>
      <ul className="pack-list">
        {offer.entries.map((e) => (
          <li key={e.id} className="pack-row">
            <span>
              {e.name}
              {e.abbreviation ? ` · ${e.abbreviation}` : ''}
            </span>
            <span className="muted small">{formatPackSize(e.sizeBytes)}</span>
          </li>
        ))}
      </ul>
      {error && (
        <p className="inline-error" role="alert">
          {error}
        </p>
      )}
      {running && (
        <p className="muted small" role="status">
          Baixando {running.name} ({running.index + 1} de {count})…
        </p>
      )}
      <div className="row-actions">
        <button type="button" className="button primary" disabled={running !== null} onClick={() => void downloadAll()}>
          {running && <span className="spinner" aria-hidden="true" />}
          {count === 1 ? `Baixar (${formatPackSize(total)})` : `Baixar os ${count} (${formatPackSize(total)})`}
        </button>
        {dismissible && (
          <button
            type="button"
            className="button"
            disabled={running !== null}
            onClick={() => {
              deviceStorage.setItem(HIDDEN_KEY, ids);
              setHidden(ids);
            }}
          >
            Agora não
          </button>
        )}
      </div>
    </section>
  );
}
