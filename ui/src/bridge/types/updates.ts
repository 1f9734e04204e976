// What the core answers about self-update (`updater.*`), as the banner and the panel show it.

export interface UpdateInfo {
  version: string;
  notes: string;
  date: string | null;
  // The date as the page writes it ("20/12/2026"), or null.
  dateText: string | null;
}

export interface UpdateProgress {
  phase: 'baixando' | 'instalando';
  downloaded: number;
  total: number | null;
  fraction: number | null;
  percent: number | null;
  downloadedText: string;
  totalText: string | null;
}

export interface UpdaterState {
  available: boolean;
  mode: 'user' | 'system' | null;
  version: string | null;
  // For a system install: the sentence shown instead of installing.
  systemText: string | null;
}
