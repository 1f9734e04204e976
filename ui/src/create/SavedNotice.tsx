// Where a generated file went: on the desktop "Salvo em …" with a button that opens the folder,
// in the browser the download notice the panel gives.
import { useState } from 'react';

import { openDownloadsFolder, type SavedFile } from './saveFile';

export function SavedNotice({ saved, downloaded }: { saved: SavedFile; downloaded: string }) {
  const [failed, setFailed] = useState(false);
  if (!saved.path) {
    return (
      <p className="create-status" role="status">
        {downloaded}
      </p>
    );
  }
  return (
    <div className="create-saved" role="status">
      <p>
        Salvo em <span className="create-path">{saved.path}</span>
      </p>
      <button type="button" className="button" onClick={() => openDownloadsFolder().catch(() => setFailed(true))}>
        Abrir a pasta
      </button>
      {failed && <p className="create-error">Não foi possível abrir a pasta.</p>}
    </div>
  );
}
