// Files the page makes for the user (decks, cards, and later sync files and annotation images).
// On the desktop the core writes them into the Downloads folder, never over another file, and
// answers where; in the browser they are ordinary downloads.
import { qtAvailable } from '../bridge/qtTransport';
import { call } from '../bridge/methods';

// `path` is where the desktop saved the file; null for a browser download.
export interface SavedFile {
  name: string;
  path: string | null;
}

function base64(bytes: Uint8Array): string {
  let binary = '';
  const step = 0x8000;
  for (let i = 0; i < bytes.length; i += step) binary += String.fromCharCode(...bytes.subarray(i, i + step));
  return btoa(binary);
}

function download(name: string, blob: Blob) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.rel = 'noopener';
  document.body.append(a);
  a.click();
  a.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

export async function saveGeneratedFile(name: string, data: Uint8Array | Blob, mime: string): Promise<SavedFile> {
  if (qtAvailable()) {
    const bytes = data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data;
    return { name, path: await call('files.save', name, base64(bytes)) };
  }
  download(name, data instanceof Blob ? data : new Blob([data as Uint8Array<ArrayBuffer>], { type: mime }));
  return { name, path: null };
}

export function openDownloadsFolder(): Promise<null> {
  return call('files.openFolder');
}
