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

// A module of a SWORD library on this computer, as "Importar módulos SWORD" lists it.
export interface SwordModule {
  name: string;
  description: string;
  kind: 'bible' | 'commentary' | 'topics' | 'strongs' | 'other';
  kindName: string;
  lang: string;
  langName: string;
  size: number;
  packId: string;
  installed: boolean;
  // Why it cannot be imported (locked, a Strong's dictionary, another kind); empty when it can.
  refusal: string;
}

export interface SwordScan {
  folders: string[];
  modules: SwordModule[];
  problems: string[];
}

export type SwordResult =
  { name: string; ok: true; packId: string; entries: number; notes: string[] } | { name: string; ok: false; message: string };

// kalamo:sword-progress: `done` of `count` modules imported, `name` the one under way (null at the end).
export interface SwordProgress {
  name: string | null;
  done: number;
  count: number;
}
