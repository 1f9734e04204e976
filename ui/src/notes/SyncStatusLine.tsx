// The top line of the notes panel: where the notes live and how they sync.
import { cloudSource, useSyncLine, type SyncSource } from './syncStatus';

export function SyncStatusLine({ source = cloudSource, onSignIn }: { source?: SyncSource; onSignIn: () => void }) {
  const line = useSyncLine(source);
  return (
    <p className="sync-line" role="status">
      <span>{line.text}</span>
      {line.action === 'signIn' && (
        <button type="button" className="link-button" onClick={onSignIn}>
          Entrar
        </button>
      )}
      {line.action === 'retry' && (
        <button type="button" className="link-button" onClick={() => source.syncNow()}>
          Tentar agora
        </button>
      )}
    </p>
  );
}
