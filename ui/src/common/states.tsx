// Loading, empty and error conventions shared by every screen.
import type { ReactNode } from 'react';

export function Loading({ lines = 3 }: { lines?: number }) {
  return (
    <div className="loading" role="status" aria-label="Carregando">
      {Array.from({ length: lines }, (_, i) => (
        <span key={i} className="loading-bar" style={{ width: `${90 - i * 15}%` }} />
      ))}
    </div>
  );
}

export function EmptyState(props: { icon?: ReactNode; title: string; text?: string; action?: ReactNode }) {
  return (
    <div className="empty-state">
      <div className="empty-icon" aria-hidden="true">
        {props.icon ?? '∅'}
      </div>
      <p className="empty-title">{props.title}</p>
      {props.text && <p className="empty-text">{props.text}</p>}
      {props.action}
    </div>
  );
}

export function InlineError(props: { error: unknown; fallback: string; onRetry?: () => void }) {
  const message = props.error instanceof Error && props.error.message ? props.error.message : props.fallback;
  return (
    <div className="inline-error" role="alert">
      <p>{message}</p>
      {props.onRetry && (
        <button type="button" className="button" onClick={props.onRetry}>
          Tentar de novo
        </button>
      )}
    </div>
  );
}
