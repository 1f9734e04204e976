// The frame every insertion dialog of the editor shares: title, text, body, error line, actions.
import { type ReactNode, useEffect, useId } from 'react';

export function Dialog(props: {
  title: string;
  text?: string;
  error?: string | null;
  onClose: () => void;
  // While true the dialog cannot be dismissed (a recording in progress).
  locked?: boolean;
  actions: ReactNode;
  children?: ReactNode;
}) {
  const titleId = useId();
  const { locked, onClose } = props;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !locked) {
        e.stopPropagation();
        onClose();
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [locked, onClose]);
  return (
    <div className="modal-backdrop" onMouseDown={(e) => e.target === e.currentTarget && !locked && onClose()}>
      <div className="editor-dialog" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <h2 id={titleId}>{props.title}</h2>
        {props.text && <p className="editor-dialog-text">{props.text}</p>}
        {props.children}
        {props.error && (
          <p className="editor-dialog-error" role="alert">
            {props.error}
          </p>
        )}
        <div className="editor-dialog-actions">{props.actions}</div>
      </div>
    </div>
  );
}

export const errorText = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);
