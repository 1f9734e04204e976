// The reading plans: the catalogue with each started plan's progress, and the detail of one plan
// with its calendar day by day. Every figure (day, status, streak, end date) comes from the core.
import { useCallback, useEffect, useRef, useState } from 'react';

import { call } from '../bridge/methods';
import { Icon } from '../common/icons';
import { localToday, shortDateLabel } from '../common/localDate';
import { Page } from '../common/Page';
import type { ScreenProps } from '../common/screen';
import { messageOf, useAsync } from '../common/useAsync';
import { planHue, StateBadge, Streak } from './PlanBits';
import type { PlanDay, PlanEntry } from '../bridge/types/plans';
import '../common/library.css';
import './plans.css';
import { ReminderCard } from '../reminder/ReminderCard';

export function PlansPage({ onOpen }: ScreenProps) {
  const [today] = useState(localToday);
  const overview = useAsync(() => call('plans.overview', today), [today]);
  const [chosen, setChosen] = useState<string | null>(null);
  // Bumped by "Abrir" and "Começar hoje": on a narrow screen the detail sits below the list, so
  // it is brought into view.
  const [shownAt, setShownAt] = useState(0);
  const detailRef = useRef<HTMLElement>(null);
  useEffect(() => {
    if (shownAt) detailRef.current?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
  }, [shownAt]);
  const show = (id: string) => {
    setChosen(id);
    setShownAt((n) => n + 1);
  };
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const act = async (work: () => Promise<unknown>, then?: () => void) => {
    setBusy(true);
    setFailure(null);
    try {
      await work();
      then?.();
      overview.reload();
    } catch (e) {
      setFailure(messageOf(e, 'Não deu certo.'));
    } finally {
      setBusy(false);
    }
  };

  const plans = overview.value?.plans;
  const started = plans?.filter((p) => p.progress) ?? [];
  const detail = started.find((p) => p.id === chosen) ?? started[0] ?? null;

  let body: React.ReactNode;
  if (overview.loading && !plans) body = <p className="muted">Carregando…</p>;
  else if (overview.error || !plans) body = <p role="alert">{messageOf(overview.error, 'Não foi possível carregar os planos.')}</p>;
  else
    body = (
      <div className="plans-layout">
        <section aria-labelledby="plans-list-heading" className="plans-list">
          <h2 id="plans-list-heading" className="list-heading">
            Planos <span className="muted">{plans.length}</span>
          </h2>
          <ul>
            {plans.map((p) => (
              <li key={p.id} className="card plan-card">
                <span className="plan-icon" style={{ filter: `hue-rotate(${planHue(p.id)}deg)` }} aria-hidden="true">
                  <Icon name="read" />
                </span>
                <div className="plan-card-text">
                  <strong>{p.name}</strong>
                  <p className="muted">{p.description}</p>
                  {p.progress && (
                    <div className="plan-progress-line">
                      <progress
                        max={p.progress.status.totalDays}
                        value={p.progress.status.doneCount}
                        aria-label={`Progresso de ${p.name}`}
                      />
                      <StateBadge status={p.progress.status} />
                      <span>{p.progress.status.percentLabel}</span>
                      <Streak streak={p.progress.status.streak} />
                    </div>
                  )}
                </div>
                {p.progress ? (
                  <button type="button" className="button" disabled={busy} onClick={() => show(p.id)}>
                    Abrir
                  </button>
                ) : (
                  <button
                    type="button"
                    className="button primary"
                    disabled={busy}
                    onClick={() =>
                      void act(
                        () => call('startPlan', p.id, today),
                        () => show(p.id),
                      )
                    }
                  >
                    Começar hoje
                  </button>
                )}
              </li>
            ))}
          </ul>
          <ReminderCard />
        </section>
        <section ref={detailRef} className="plan-detail" aria-label="Plano escolhido">
          {failure && <p role="alert">{failure}</p>}
          {detail ? (
            <PlanDetail
              key={detail.id}
              plan={detail}
              today={today}
              busy={busy}
              onOpen={onOpen}
              act={act}
              onStopped={() => setChosen(null)}
            />
          ) : (
            <p className="empty-text">Escolha um plano ao lado para começar hoje. Você pode ter mais de um ao mesmo tempo.</p>
          )}
        </section>
      </div>
    );

  return (
    <Page title="Planos de leitura">
      <p className="page-subtitle">Leia a Bíblia um pouco a cada dia, no seu ritmo: o Kalamo guarda onde você está.</p>
      {body}
    </Page>
  );
}

// "hoje", "ontem", "amanhã", else the date.
function whenLabel(day: PlanDay): string {
  if (day.fromToday === 0) return 'hoje';
  if (day.fromToday === -1) return 'ontem';
  if (day.fromToday === 1) return 'amanhã';
  return day.date ? shortDateLabel(day.date) : '';
}

function PlanDetail(props: {
  plan: PlanEntry;
  today: string;
  busy: boolean;
  onOpen: (ref: string) => void;
  act: (work: () => Promise<unknown>, then?: () => void) => Promise<void>;
  onStopped: () => void;
}) {
  const { plan, today, busy, act } = props;
  const progress = plan.progress!;
  const { status } = progress;
  const [stepped, setStepped] = useState<number | null>(null);
  const [confirming, setConfirming] = useState(false);
  const dayNumber = stepped ?? status.focusDay;
  const load = useCallback(() => call('plans.day', plan.id, dayNumber, today), [plan.id, dayNumber, today]);
  // Reloaded with the progress after every change.
  const day = useAsync(load, [load, progress]);
  const shown = day.value;

  return (
    <div className="plan-detail-body">
      <div className="plan-cover" style={{ filter: `hue-rotate(${planHue(plan.id)}deg)` }}>
        <span className="muted">Plano de leitura</span>
        <h2>{plan.name}</h2>
        <span>
          Dia {status.focusDay} de {status.totalDays}
        </span>
      </div>
      <div className="plan-progress-line">
        <progress max={status.totalDays} value={status.doneCount} aria-label="Progresso do plano" />
        <span>{status.percentLabel}</span>
        <StateBadge status={status} />
        <Streak streak={status.streak} />
      </div>
      {status.state === 'behind' && (
        <div className="plan-catch-up">
          <button
            type="button"
            className="button primary"
            disabled={busy}
            onClick={() =>
              void act(
                () => call('catchUpPlan', plan.id, today),
                () => setStepped(null),
              )
            }
          >
            Pôr em dia
          </button>
          <span className="muted small">O plano continua hoje pelo dia {status.focusDay}; o que você já leu fica marcado.</span>
        </div>
      )}
      <p className="muted">
        {status.doneCount} de {status.totalDays} dias lidos · começou em {shortDateLabel(progress.startedOn)} · previsto até{' '}
        {shortDateLabel(status.endsOn)}
      </p>
      <div className="plan-day card">
        <div className="row-between">
          <button type="button" className="button" disabled={dayNumber <= 1} onClick={() => setStepped(dayNumber - 1)}>
            Dia anterior
          </button>
          <strong className="plan-day-caption">
            Dia {dayNumber} de {status.totalDays}
            {shown && shown.day === dayNumber ? ` · ${whenLabel(shown)}` : ''}
          </strong>
          <button type="button" className="button" disabled={dayNumber >= status.totalDays} onClick={() => setStepped(dayNumber + 1)}>
            Próximo dia
          </button>
        </div>
        {day.error ? (
          <p role="alert">{messageOf(day.error, 'Não deu certo.')}</p>
        ) : shown ? (
          <>
            <p className="plan-readings">{shown.compact.join(' · ')}</p>
            <div className="chips-inline">
              {shown.readings.map((r) => (
                <button key={r} type="button" className="chip" onClick={() => props.onOpen(r)}>
                  {r}
                </button>
              ))}
            </div>
            <button
              type="button"
              className={`button${shown.readOn ? '' : ' primary'}`}
              disabled={busy}
              onClick={() => void act(() => call('setPlanDay', plan.id, dayNumber, !shown.readOn, today))}
            >
              {shown.readOn ? `Lido em ${shortDateLabel(shown.readOn)} (toque para desmarcar)` : 'Marcar como lido'}
            </button>
          </>
        ) : (
          <p className="muted">Carregando…</p>
        )}
      </div>
      {confirming ? (
        <div className="confirm" role="alertdialog" aria-label="Parar o plano">
          <p>Parar “{plan.name}”? O que você já leu nele será apagado.</p>
          <button
            type="button"
            className="button primary"
            disabled={busy}
            onClick={() => void act(() => call('stopPlan', plan.id), props.onStopped)}
          >
            Parar
          </button>
          <button type="button" className="button ghost" onClick={() => setConfirming(false)}>
            Cancelar
          </button>
        </div>
      ) : (
        <button type="button" className="button ghost" disabled={busy} onClick={() => setConfirming(true)}>
          Parar e recomeçar depois
        </button>
      )}
    </div>
  );
}
