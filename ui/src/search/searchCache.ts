// Search results kept per (query, version) for a minute.

export const CACHE_MS = 60_000;
export const DEBOUNCE_MS = 250;
const MIN_QUERY = 2;

// The query a typed text becomes: trimmed, and only from two characters.
export function queryOf(text: string): string | null {
  const q = text.trim();
  return [...q].length >= MIN_QUERY ? q : null;
}

export class ResultCache<T> {
  private entries = new Map<string, { at: number; value: T }>();
  constructor(private now: () => number = Date.now) {}

  private key(query: string, version: string | null) {
    return JSON.stringify([query, version]);
  }

  get(query: string, version: string | null): T | undefined {
    const k = this.key(query, version);
    const e = this.entries.get(k);
    if (!e) return undefined;
    if (this.now() - e.at >= CACHE_MS) {
      this.entries.delete(k);
      return undefined;
    }
    return e.value;
  }

  set(query: string, version: string | null, value: T): void {
    this.entries.set(this.key(query, version), { at: this.now(), value });
  }
}
