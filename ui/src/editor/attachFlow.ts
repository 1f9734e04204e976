// Getting a file into a note: the media type, the image preparation, then the core's attachFile
// (which checks type and size, records the file and stores its bytes on this device).
import { call } from '../bridge/methods';
import { bytesToBase64, rememberAttachment } from './attachments';
import type { AttachmentRecord } from '../bridge/types/attachments';

export interface FileToAttach {
  bytes: Blob;
  name: string;
  mime: string; // empty: the core takes it from the name's extension, else `defaultMime`
  defaultMime?: string;
  durationMs?: number | null;
}

const KEEP_BELOW_BYTES = 1_500_000;
const LONGEST_SIDE = 2200;

// A photo made smaller for a note: GIFs and small files stay as they are; others are scaled to
// at most 2200 px on the longer side and re-encoded as JPEG, kept only when smaller. Decoding,
// scaling and encoding run off the page's main thread (createImageBitmap, toBlob).
export async function prepareImage(file: File): Promise<FileToAttach> {
  const original = { bytes: file, name: file.name, mime: file.type, defaultMime: 'image/jpeg' };
  const gif = file.type === 'image/gif' || (!file.type && /\.gif$/i.test(file.name));
  if (gif || (file.size < KEEP_BELOW_BYTES && file.type !== 'image/heic')) return original;
  try {
    const bitmap = await createImageBitmap(file);
    const scale = Math.min(1, LONGEST_SIDE / Math.max(bitmap.width, bitmap.height));
    const width = Math.max(1, Math.round(bitmap.width * scale));
    const height = Math.max(1, Math.round(bitmap.height * scale));
    const scaled =
      scale < 1 ? await createImageBitmap(bitmap, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' }) : bitmap;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d')!.drawImage(scaled, 0, 0);
    bitmap.close();
    scaled.close();
    const jpeg = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.85));
    if (!jpeg || jpeg.size >= file.size) return original;
    const dot = file.name.lastIndexOf('.');
    return { bytes: jpeg, name: (dot > 0 ? file.name.slice(0, dot) : file.name) + '.jpg', mime: 'image/jpeg' };
  } catch {
    return original;
  }
}

export async function attach(file: FileToAttach): Promise<AttachmentRecord> {
  const data = await bytesToBase64(new Uint8Array(await file.bytes.arrayBuffer()));
  const record = await call('attachFile', {
    name: file.name,
    mime: file.mime,
    defaultMime: file.defaultMime,
    data,
    durationMs: file.durationMs ?? null,
  });
  rememberAttachment(record);
  return record;
}

// The first recording type this page supports, of the ones notes use.
export function recordingType(): string | null {
  if (typeof MediaRecorder === 'undefined') return null;
  return (
    ['audio/webm;codecs=opus', 'audio/webm', 'audio/mp4', 'audio/ogg;codecs=opus'].find((t) => MediaRecorder.isTypeSupported(t)) ?? null
  );
}

// "Gravação 16-12 23h45.webm": the name of a recording stopped at `at` (local time).
export function recordingName(type: string, at: Date): string {
  const base = type.split(';')[0];
  const ext = base === 'audio/mp4' ? 'm4a' : base === 'audio/ogg' ? 'ogg' : 'webm';
  const two = (n: number) => String(n).padStart(2, '0');
  return `Gravação ${two(at.getDate())}-${two(at.getMonth() + 1)} ${two(at.getHours())}h${two(at.getMinutes())}.${ext}`;
}

export function elapsedText(ms: number): string {
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
