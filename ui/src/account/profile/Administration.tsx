// "Administração" (for administrators): every account on the server, whose sessions can be ended.
import { useState } from 'react';

import { call } from '../../bridge/methods';
import { plural } from '../../common/localDate';
import { useAsync } from '../../common/useAsync';
import { relativeTime } from '../../notes/noteText';
import { errorMessage } from '../account';
import type { ProfileActions } from './useProfileActions';

export function Administration({ self, actions }: { self: string; actions: ProfileActions }) {
  const users = useAsync(() => call('cloud.adminUsers'), []);
  const list = users.status === 'ok' ? users.value : users.status === 'error' ? [] : null;
  const [now] = useState(() => Date.now());
  return (
    <section aria-label="Administração">
      <h3>Administração</h3>
      {users.status === 'error' && (
        <p className="inline-error" role="alert">
          {errorMessage(users.error, 'Não foi possível carregar as contas.')}
        </p>
      )}
      {list === null ? (
        <div className="loading" role="status" aria-label="Carregando as contas">
          <span className="loading-bar" style={{ width: '80%' }} />
        </div>
      ) : (
        <ul className="device-list">
          {list.map((u) => (
            <li key={u.id} className="device-row">
              <span className="device-text">
                <strong>
                  {u.name || u.email} {u.role === 'superadmin' && <span className="badge">Admin</span>}
                </strong>
                <span className="muted small">
                  {u.name ? `${u.email} · ` : ''}
                  {plural(u.records, 'registro', 'registros')} · desde {relativeTime(u.createdAt, now)}
                </span>
              </span>
              {u.id !== self && (
                <button
                  type="button"
                  className="button"
                  disabled={actions.busy}
                  onClick={() => {
                    if (!window.confirm(`Encerrar as sessões de ${u.email}?`)) return;
                    void actions.act(`revoke:${u.id}`, async () => {
                      await call('cloud.adminRevoke', u.id);
                      users.reload();
                      return `${u.email}: sessões encerradas.`;
                    });
                  }}
                >
                  {actions.running === `revoke:${u.id}` && <span className="spinner" aria-hidden="true" />}
                  Encerrar sessões
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
