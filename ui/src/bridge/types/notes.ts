// A note body that a sync merge replaced, kept on this device ("Versões anteriores").
export interface NoteRevision {
  body: string;
  updatedAt: number;
  replacedAt: number;
  // The device that kept it; null when it came from merging a sync file.
  device: string | null;
}
