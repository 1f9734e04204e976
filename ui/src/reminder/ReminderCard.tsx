// "Lembrete diário": the daily reading reminder's switch, its time and a test notification. The
// settings are read and written by the core (one whole record per change); the reminder itself
// is shown by the desktop program while it is open.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import { qtAvailable } from '../bridge/qtTransport';
import { localToday } from '../common/localDate';
import { ensureNotifications, showNotification } from './notify';
import type { ReminderSettings } from '../bridge/types/reminder';
import './reminder.css';

// The desktop program here runs on Linux, where the permission lives in the system's settings.
const REFUSED_ON = qtAvailable()
  ? 'O sistema não permitiu notificações para o Kalamo. Libere nas configurações de notificações do sistema.'
  : 'O sistema não permitiu notificações para o Kalamo. Libere nas configurações de notificações do navegador.';
const REQUEST_FAILED = 'Não foi possível pedir permissão de notificação neste computador.';
const REFUSED_TEST = 'O sistema não permitiu notificações para o Kalamo.';
const TEST_FAILED = 'Não foi possível mostrar a notificação.';

export function ReminderCard() {
  const [settings, setSettings] = useState<ReminderSettings | null>(null);
  const [time, setTime] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let gone = false;
    call('reminder.settings')
      .then((s) => {
        if (gone) return;
        setSettings(s);
        setTime(s.time);
      })
      .catch(() => undefined);
    return () => {
      gone = true;
    };
  }, []);

  const save = async (next: Partial<ReminderSettings>) => {
    // The box shows the choice at once; the core's answer (what it stored) follows.
    setSettings((s) => (s ? { ...s, enabled: next.enabled ?? s.enabled } : s));
    try {
      setSettings(await call('reminder.save', next));
    } catch (e) {
      setError(e instanceof Error ? e.message : TEST_FAILED);
    }
  };

  const toggle = async (on: boolean) => {
    setError(null);
    if (!on) return save({ enabled: false, time: settings?.time });
    setBusy(true);
    try {
      if (!(await ensureNotifications())) return setError(REFUSED_ON);
      await save({ enabled: true, time: settings?.time });
    } catch {
      setError(REQUEST_FAILED);
    } finally {
      setBusy(false);
    }
  };

  const changeTime = (value: string) => {
    setError(null);
    setTime(value);
    // The core keeps the stored time when this one is not HH:MM.
    void save({ enabled: settings?.enabled ?? false, time: value });
  };

  const test = async () => {
    setError(null);
    setBusy(true);
    try {
      if (!(await ensureNotifications())) return setError(REFUSED_TEST);
      const content = (await call('reminderContent', localToday())) ?? { title: 'Kalamo', body: 'Hoje você já leu o plano. Que bom!' };
      await showNotification(content.title, content.body);
    } catch {
      setError(TEST_FAILED);
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="card reminder-card" aria-label="Lembrete diário">
      <h3>Lembrete diário</h3>
      <label className="reminder-switch">
        <input
          type="checkbox"
          checked={settings?.enabled ?? false}
          disabled={settings === null || busy}
          onChange={(e) => void toggle(e.target.checked)}
        />
        <span>Lembrar de ler todos os dias</span>
      </label>
      <div className="reminder-row">
        <label className="reminder-time">
          <span>Às</span>
          <input type="time" value={time} disabled={settings === null} onChange={(e) => changeTime(e.target.value)} />
        </label>
        <button type="button" className="button" disabled={busy} onClick={() => void test()}>
          <BellIcon /> Testar agora
        </button>
      </div>
      <p className="muted small">
        O aviso mostra o plano de hoje (ou o versículo do dia) e só aparece com o Kalamo aberto, na janela ou minimizado: com o app fechado
        o computador não avisa. Se você abrir até 30 minutos depois da hora, ele ainda lembra, uma vez por dia.
      </p>
      {error && (
        <p className="inline-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}

function BellIcon() {
  return (
    <svg className="icon" viewBox="0 0 24 24" width="16" height="16" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.6">
      <path d="M6 16V11a6 6 0 0 1 12 0v5l1.5 2h-15zM10 20.5a2 2 0 0 0 4 0" />
    </svg>
  );
}
