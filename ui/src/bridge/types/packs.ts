// A pack the server offers and a pack installed on this device.
export type PackKind = 'bible' | 'devotional' | 'hymnal' | 'book' | 'commentary' | 'topics' | 'lexicon';

export interface CatalogueEntry {
  id: string;
  kind: string;
  name: string;
  abbreviation?: string | null;
  author?: string | null;
  lang?: string | null;
  sizeBytes: number;
  crossReferences?: boolean;
  sha256: string;
}

export interface InstalledPack {
  id: string;
  sizeBytes: number;
  bundled: boolean;
}

// The packs the account uses that this device lacks (their ids, in the account's order).
export interface AccountPacks {
  missing: string[];
}
