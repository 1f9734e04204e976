// Pieces the plans page and the home card share: the state badge, the streak and a plan's hue.
import { plural } from '../common/localDate';
import type { PlanStatus } from '../bridge/types/plans';

const HUES = [0, 38, -32, 70, -65, 115];

// The sum of the id's character codes picks one of six hues.
export function planHue(id: string): number {
  let sum = 0;
  for (let i = 0; i < id.length; i++) sum += id.charCodeAt(i);
  return HUES[sum % HUES.length];
}

export function stateLabel(status: PlanStatus): string {
  if (status.state === 'finished') return 'Concluído';
  if (status.state === 'behind') return `${plural(status.behindDays, 'dia', 'dias')} em atraso`;
  return 'Em dia';
}

export function StateBadge({ status }: { status: PlanStatus }) {
  return <span className={`badge badge-${status.state}`}>{stateLabel(status)}</span>;
}

export const streakLabel = (n: number) => `${n} ${n === 1 ? 'dia seguido' : 'dias seguidos'}`;

export function Streak({ streak }: { streak: { current: number; best: number } }) {
  return (
    <span className="streak" title={`Melhor sequência: ${plural(streak.best, 'dia', 'dias')}`}>
      {streakLabel(streak.current)}
    </span>
  );
}
