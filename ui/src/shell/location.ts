// The interface's one location: a handful of named parameters. Any parameter outside its limit
// discards them all (the home page is shown); unknown parameters are ignored.
import { SCREENS, type PageKind, type Tab } from './screens';

const TABS: readonly string[] = SCREENS.flatMap((s) => (s.tab ? [s.tab] : []));

export interface Location {
  ref?: string;
  v?: string;
  p?: string;
  n?: number;
  // A note of the passage to open for editing.
  nota?: string;
  tab?: Tab;
  h?: string;
  hino?: number;
  b?: string;
  s?: number;
  q?: string;
}

type Rule = (raw: string) => string | number | undefined; // undefined = invalid

// The longest search the location carries, in characters (openSearch cuts a longer one).
export const MAX_QUERY = 2000;

const text =
  (max: number): Rule =>
  (raw) =>
    [...raw].length <= max ? raw : undefined;
const int =
  (lo: number, hi: number): Rule =>
  (raw) => {
    if (!/^\d+$/.test(raw)) return undefined;
    const n = Number(raw);
    return n >= lo && n <= hi ? n : undefined;
  };
const id =
  (max: number): Rule =>
  (raw) =>
    raw.length >= 1 && raw.length <= max && /^[A-Za-z0-9_-]+$/.test(raw) ? raw : undefined;
const slug =
  (max: number): Rule =>
  (raw) =>
    raw.length >= 1 && raw.length <= max && /^[a-z0-9-]+$/.test(raw) ? raw : undefined;

const RULES: Record<keyof Location, Rule> = {
  ref: text(80),
  v: text(40),
  p: text(200),
  n: int(1, 200),
  nota: id(64),
  tab: (raw) => (TABS.includes(raw) ? raw : undefined),
  h: slug(40),
  hino: int(1, 5000),
  b: slug(64),
  s: int(1, 100000),
  q: text(MAX_QUERY),
};

const KEYS = Object.keys(RULES) as (keyof Location)[];

export function parseLocation(search: string): Location {
  const params = new URLSearchParams(search);
  const out: Record<string, string | number> = {};
  for (const key of KEYS) {
    const raw = params.get(key);
    if (raw === null) continue;
    const value = RULES[key](raw);
    if (value === undefined) return {};
    out[key] = value;
  }
  return out;
}

// Parameters that belong to the transport (browser mode's token) travel along unchanged.
const CARRIED = ['token'];

export function buildSearch(location: Location, currentSearch = ''): string {
  const params = new URLSearchParams();
  for (const key of KEYS) {
    const value = location[key];
    if (value !== undefined && value !== '') params.set(key, String(value));
  }
  const current = new URLSearchParams(currentSearch);
  for (const key of CARRIED) {
    const value = current.get(key);
    if (value !== null) params.set(key, value);
  }
  const s = params.toString();
  return s ? `?${s}` : '';
}

export function selectPage(location: Location): PageKind {
  const screen = location.tab && SCREENS.find((s) => s.tab === location.tab);
  if (screen) return screen.kind;
  return location.ref === undefined ? 'home' : 'desk';
}

// The location that opens a screen; the reader's needs a reference, so it has none of its own.
export function screenLocation(kind: Exclude<PageKind, 'desk'>): Location {
  const tab = SCREENS.find((s) => s.kind === kind)?.tab;
  return tab ? { tab } : {};
}

// The parallel versions named by `p`.
export function parallelIds(p: string | undefined): string[] {
  return (p ?? '').split(',').filter((id) => id !== '');
}
