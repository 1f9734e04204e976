// Attachment records and bytes as the page sees them: the records (reused for 30 seconds) and
// the bytes of this device's store, handed over as base64 and kept as object URLs.
import { call } from '../bridge/methods';
import type { AttachmentRecord } from '../bridge/types/attachments';

const RECORDS_FOR_MS = 30_000;
let records: { at: number; list: Promise<AttachmentRecord[]> } | null = null;
const urls = new Map<string, Promise<string | null>>();

export function attachmentRecords(): Promise<AttachmentRecord[]> {
  if (!records || Date.now() - records.at > RECORDS_FOR_MS) {
    const list = call('getAttachments');
    records = { at: Date.now(), list };
    list.catch(() => (records = null));
  }
  return records.list;
}

export function base64ToBytes(data: string): Uint8Array<ArrayBuffer> {
  const raw = atob(data);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

export async function bytesToBase64(bytes: Uint8Array): Promise<string> {
  // The reader's data URL is base64 already and avoids building a huge string by hand.
  const url = await new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error('leitura'));
    reader.readAsDataURL(new Blob([bytes as Uint8Array<ArrayBuffer>]));
  });
  return url.slice(url.indexOf(',') + 1);
}

// An object URL for the bytes of this device's store, null when they are not here.
export function attachmentUrl(id: string): Promise<string | null> {
  let url = urls.get(id);
  if (!url) {
    url = call('attachments.getBlob', id).then((blob) =>
      blob ? URL.createObjectURL(new Blob([base64ToBytes(blob.data)], { type: blob.mime })) : null,
    );
    // A missing file may arrive later (another pass); only what was found is kept.
    url.then((u) => u === null && urls.delete(id)).catch(() => urls.delete(id));
    urls.set(id, url);
  }
  return url;
}

// A record just added joins the records without waiting for the 30 seconds.
export function rememberAttachment(record: AttachmentRecord) {
  if (!records) return;
  const list = records.list.then((all) => [record, ...all.filter((r) => r.id !== record.id)]);
  records = { at: records.at, list };
}
