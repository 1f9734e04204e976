// The reading-preferences store: one per page, observable. Changes apply to the interface and
// the device at once and go to the synced preference table without waiting; the database side
// is reconciled through the preference migration at start and whenever synced preferences
// change under the page.
import { call } from '../bridge/methods';
import { deviceStorage } from '../bridge/deviceStorage';
import { applyPrefs, resolveTheme, systemPrefersDark } from './apply';
import {
  DEFAULT_PREFS,
  FONT_SCALE_RANGE,
  PREFS_STORAGE_KEY,
  SETTING_KEYS,
  TONE_RANGE,
  clampRounded,
  fromSettings,
  parseStoredPrefs,
  settingValue,
  toSettings,
  type ConcreteTheme,
  type ReadingPrefs,
} from './readingPrefs';

export type CurrentPrefs = ReadingPrefs & { resolvedTheme: ConcreteTheme };
type Listener = (prefs: CurrentPrefs) => void;

interface PrefsBackend {
  load(): string | null;
  save(text: string): void;
  migrate(local: Record<string, string | null>): Promise<Record<string, string | null>>;
  savePref(key: string, value: string | null): Promise<unknown>;
  prefersDark(): boolean;
}

const bridgeBackend: PrefsBackend = {
  load: () => deviceStorage.getItem(PREFS_STORAGE_KEY),
  save: (text) => deviceStorage.setItem(PREFS_STORAGE_KEY, text),
  migrate: (local) => call('migratePrefs', local),
  savePref: (key, value) => call('savePrefQuietly', key, value),
  prefersDark: systemPrefersDark,
};

class ReadingPrefsStore {
  private prefs: ReadingPrefs = { ...DEFAULT_PREFS };
  private listeners = new Set<Listener>();
  private started = false;

  constructor(
    private readonly backend: PrefsBackend,
    private readonly apply: (p: ReadingPrefs, dark: boolean) => void = applyPrefs,
  ) {}

  current(): CurrentPrefs {
    return { ...this.prefs, resolvedTheme: resolveTheme(this.prefs.theme, this.backend.prefersDark()) };
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    if (!this.started) {
      this.started = true;
      this.start();
    }
    return () => this.listeners.delete(listener);
  }

  // Re-applies after the operating system's dark-mode preference changed.
  systemThemeChanged(): void {
    if (this.prefs.theme === 'system') this.publish(false);
  }

  // Reconciles with the synced preference table; on any failure the local record stays.
  async syncWithDatabase(): Promise<void> {
    try {
      const values = await this.backend.migrate(toSettings(this.prefs));
      if (!values || typeof values !== 'object') return;
      this.prefs = fromSettings(values);
      this.publish(true);
    } catch {
      // no data open, or no bridge: keep the local values
    }
  }

  setFontScale = (v: number) => this.setField('fontScale', clampRounded(v, FONT_SCALE_RANGE));
  setTone = (v: number) => this.setField('tone', clampRounded(v, TONE_RANGE));
  setTheme = (v: ReadingPrefs['theme']) => this.setField('theme', v);
  setLineHeight = (v: ReadingPrefs['lineHeight']) => this.setField('lineHeight', v);
  setMeasure = (v: ReadingPrefs['measure']) => this.setField('measure', v);
  setMode = (v: ReadingPrefs['mode']) => this.setField('mode', v);
  setHighContrast = (v: boolean) => this.setField('highContrast', v);
  toggleContrast = () => this.setField('highContrast', !this.prefs.highContrast);
  setAnnotationsHidden = (v: boolean) => this.setField('annotationsHidden', v);
  setFontFamily = (v: ReadingPrefs['fontFamily']) => this.setField('fontFamily', v);
  setTextAlign = (v: ReadingPrefs['textAlign']) => this.setField('textAlign', v);
  setPageTurn = (v: boolean) => this.setField('pageTurn', v);

  private setField<K extends keyof ReadingPrefs>(field: K, value: ReadingPrefs[K]): void {
    this.prefs = { ...this.prefs, [field]: value };
    this.publish(true);
    this.backend.savePref(SETTING_KEYS[field], settingValue(field, value)).catch(() => undefined);
  }

  private start(): void {
    const local = parseStoredPrefs(this.safeLoad());
    if (local) this.prefs = local;
    this.publish(false);
    void this.syncWithDatabase();
  }

  private safeLoad(): string | null {
    try {
      return this.backend.load();
    } catch {
      return null;
    }
  }

  private publish(save: boolean): void {
    try {
      this.apply(this.prefs, this.backend.prefersDark());
    } catch {
      // appearance is best effort
    }
    if (save) {
      try {
        this.backend.save(JSON.stringify(this.prefs));
      } catch {
        // storage unavailable: the interface keeps working
      }
    }
    const snapshot = this.current();
    for (const l of [...this.listeners]) l(snapshot);
  }
}

let shared: ReadingPrefsStore | null = null;

export function readingPrefs(): ReadingPrefsStore {
  if (!shared) {
    const store = new ReadingPrefsStore(bridgeBackend);
    shared = store;
    window.addEventListener('kalamo:prefs-changed', () => void store.syncWithDatabase());
    try {
      window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => store.systemThemeChanged());
    } catch {
      // no media queries: the system theme is read once
    }
  }
  return shared;
}
