// The account as the core reports it: the session without its token, the sync run's report, the
// profile's devices and the administration rows.
export interface MergeCounts {
  added: number;
  updated: number;
  deleted: number;
  kept: number;
  // Stamped more than 24 hours after this device's clock: not merged.
  refused: number;
  // Notes whose replaced body was this device's unseen edit (kept in "Versões anteriores").
  conflicts: number;
}
export type MergeReport = Record<'notes' | 'marks' | 'textMarks' | 'prefs' | 'plans' | 'planDays' | 'attachments' | 'inks', MergeCounts>;

export interface CloudUser {
  id: string;
  email: string;
  name: string | null;
  role?: string;
  avatarUpdatedAt: number | null;
}

export interface CloudSession {
  server: string;
  user: CloudUser;
  cursor: number;
  pushedUntil: number;
  lastSyncAt: number;
}

export interface CloudStatus {
  session: CloudSession | null;
  lastError: string | null;
  tokenKeptOnDevice: boolean;
  credentialStore: boolean;
  server: string;
  // The address written in the advanced section on this device (null: the build's or the
  // environment's).
  serverField: string | null;
}

export interface SyncReport {
  sent: number;
  accepted: number;
  merged: MergeReport;
  // The merge's changes that make the screens reload, and the preferences among them (the core
  // counts them).
  changed: number;
  prefsChanged: number;
  attachments: { uploaded: number; downloaded: number; pending: number };
  session: CloudSession | null;
}

export interface DeviceRecord {
  id: string;
  name: string | null;
  current: boolean;
  lastUsedAt: number;
}

export interface AdminUser {
  id: string;
  email: string;
  name: string | null;
  role: string;
  records: number;
  createdAt: number;
}

export interface SignInRequest {
  email: string;
  password: string;
  name?: string;
  create: boolean;
}
