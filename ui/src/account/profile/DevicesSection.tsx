// "Meus aparelhos": the account's devices, each renamed or signed out from here.
import { call } from '../../bridge/methods';
import type { DeviceRecord } from '../../bridge/types/account';
import { isPhone } from '../account';
import { DeviceName } from '../DeviceName';
import { ActionButton } from './ActionButton';
import type { ProfileActions } from './useProfileActions';

export function DevicesSection(props: { devices: DeviceRecord[] | null; now: number; actions: ProfileActions; onChanged: () => void }) {
  const { devices, actions } = props;
  return (
    <section aria-label="Meus aparelhos">
      <h3>Meus aparelhos</h3>
      {devices === null ? (
        <div className="loading" role="status" aria-label="Carregando os aparelhos">
          <span className="loading-bar" style={{ width: '80%' }} />
          <span className="loading-bar" style={{ width: '60%' }} />
        </div>
      ) : (
        <ul className="device-list">
          {devices.map((d) => (
            <li key={d.id} className="device-row">
              <DeviceIcon phone={isPhone(d.name)} />
              <DeviceName
                device={d}
                now={props.now}
                disabled={actions.busy}
                onRename={(name) =>
                  actions.act(`rename:${d.id}`, async () => {
                    await call('cloud.renameDevice', d.id, name);
                    props.onChanged();
                    return 'Aparelho renomeado.';
                  })
                }
              />
              {!d.current && (
                <ActionButton
                  actions={actions}
                  label={`device:${d.id}`}
                  onClick={() => {
                    if (!window.confirm(`Desconectar “${d.name || 'aparelho sem nome'}”? Ele precisará entrar de novo.`)) return;
                    void actions.act(`device:${d.id}`, async () => {
                      await call('cloud.removeDevice', d.id);
                      props.onChanged();
                      return 'Aparelho desconectado.';
                    });
                  }}
                >
                  Desconectar
                </ActionButton>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

// A phone or a computer, drawn in the current text colour.
function DeviceIcon({ phone }: { phone: boolean }) {
  return (
    <svg className="device-icon" viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" focusable="false">
      <path
        d={phone ? 'M8 3h8v18H8zM11 18h2' : 'M4 5h16v11H4zM2 19h20'}
        fill="none"
        stroke="currentColor"
        strokeWidth="1.7"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
