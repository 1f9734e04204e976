import type { UpdateProgress } from '../bridge/types/updates';

// The bar: the fraction while downloading with a known size, else a pulsing full-width bar.
export function UpdateBar({ progress }: { progress: UpdateProgress | null }) {
  const known = progress !== null && progress.phase === 'baixando' && progress.fraction !== null;
  return (
    <div
      className={`update-bar${known ? '' : ' pulsing'}`}
      role="progressbar"
      aria-label="Progresso da atualização"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={known ? Math.round(progress.fraction! * 100) : undefined}
    >
      <span style={{ width: known ? `${progress.fraction! * 100}%` : '100%' }} />
    </div>
  );
}
