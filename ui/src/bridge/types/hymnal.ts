// The hymnal records as the core sends them.

export interface HymnalInfo {
  id: string;
  name: string;
  count: number;
  license: string;
  attribution: string;
}

export interface HymnSummary {
  seq: number;
  number: number | string | null;
  title: string;
  firstLine: string;
}

export interface Stanza {
  kind: string; // label (a heading, not sung), chorus, or a verse
  number?: number;
  lines: string[];
}

export interface Hymn extends HymnSummary {
  hymnal: string;
  hymnalName: string;
  author?: string;
  subtitle?: string;
  stanzas: Stanza[];
  previous: HymnSummary | null;
  next: HymnSummary | null;
}

export interface HymnHit extends HymnSummary {
  hymnal: string;
  hymnalName: string;
  found: 'number' | 'title' | 'lyrics';
  snippet: string;
}

export type Failure = { ok: false; code: string; message: string };
