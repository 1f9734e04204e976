// Attachment records and their stored bytes as the core hands them over.

export interface AttachmentRecord {
  id: string;
  kind: 'image' | 'audio';
  mime: string;
  name: string;
  size: number;
  durationMs: number | null;
  sha256: string;
  createdAt: number;
  updatedAt: number;
}

export interface StoredBlob {
  mime: string;
  data: string; // base64
}
