// The command palette's groups and items for the typed text and the current page.
import { THEMES, type ReadingMode, type Theme } from '../prefs/readingPrefs';
import { paletteThemeLabel } from '../prefs/themes';
import { fold, fuzzyScore } from './fuzzy';
import { SCREENS, type PageKind } from './screens';
import type { ParsedReference } from '../bridge/types/text';

export type PaletteAction =
  | { kind: 'goto'; reference: ParsedReference }
  | { kind: 'search'; query: string }
  | { kind: 'chapter'; delta: -1 | 1 }
  | { kind: 'screen'; screen: Exclude<PageKind, 'desk'> }
  | { kind: 'theme'; theme: Theme }
  | { kind: 'mode'; mode: ReadingMode }
  | { kind: 'contrast' };

interface PaletteItem {
  id: string;
  label: string;
  action: PaletteAction;
}

interface PaletteGroup {
  heading: string;
  items: PaletteItem[];
}

export interface PaletteContext {
  page: PageKind;
  hasPrevChapter: boolean;
  hasNextChapter: boolean;
  theme: Theme;
  mode: ReadingMode;
  highContrast: boolean;
}

const check = (on: boolean) => (on ? ' ✓' : '');

interface Candidate extends PaletteItem {
  match: string[]; // texts the filter is tried against
}

function filtered(heading: string, query: string, candidates: Candidate[]): PaletteGroup | null {
  const scored = candidates
    .map((c) => ({ c, score: Math.max(...c.match.map((m) => fuzzyScore(query, m) ?? -Infinity)) }))
    .filter((s) => s.score > -Infinity);
  if (query.trim()) scored.sort((a, b) => b.score - a.score);
  const items = scored.map(({ c }) => ({ id: c.id, label: c.label, action: c.action }));
  return items.length ? { heading, items } : null;
}

// `parsed`: every passage the text names (a list offers each), empty when it names none.
export function paletteGroups(text: string, parsed: ParsedReference[], ctx: PaletteContext): PaletteGroup[] {
  const groups: PaletteGroup[] = [];
  const trimmed = text.trim();
  if (parsed.length) {
    groups.push({
      heading: 'Ir para passagem',
      items: parsed.map((p, i) => ({ id: i ? `goto-${i}` : 'goto', label: `Ir para ${p.title}`, action: { kind: 'goto', reference: p } })),
    });
  } else if ([...trimmed].length >= 2) {
    groups.push({
      heading: 'Buscar',
      items: [{ id: 'search', label: `Buscar “${trimmed}” na Bíblia`, action: { kind: 'search', query: trimmed } }],
    });
  }

  const chapter: Candidate[] = [];
  if (ctx.page === 'desk') {
    if (ctx.hasPrevChapter)
      chapter.push({ id: 'prev', label: 'Capítulo anterior', match: ['Capítulo anterior'], action: { kind: 'chapter', delta: -1 } });
    if (ctx.hasNextChapter)
      chapter.push({ id: 'next', label: 'Próximo capítulo', match: ['Próximo capítulo'], action: { kind: 'chapter', delta: 1 } });
  }
  const nav: Candidate[] = SCREENS.flatMap((s) => {
    if (!('palette' in s)) return [];
    const except: readonly PageKind[] = 'except' in s.palette ? s.palette.except : [];
    if (except.includes(ctx.page)) return [];
    return [{ id: s.kind, label: s.palette.label, match: [s.palette.label], action: { kind: 'screen', screen: s.kind } }];
  });
  const look: Candidate[] = THEMES.map((theme) => {
    const name = paletteThemeLabel(theme);
    return {
      id: `theme-${theme}`,
      label: `Tema: ${name}${check(ctx.theme === theme)}`,
      match: [`Tema: ${name}`, `tema ${name}`],
      action: { kind: 'theme', theme },
    };
  });
  look.push(
    {
      id: 'mode-read',
      label: `Modo Leitura${check(ctx.mode === 'read')}`,
      match: ['Modo Leitura'],
      action: { kind: 'mode', mode: 'read' },
    },
    {
      id: 'mode-study',
      label: `Modo Estudo${check(ctx.mode === 'study')}`,
      match: ['Modo Estudo'],
      action: { kind: 'mode', mode: 'study' },
    },
    {
      id: 'contrast',
      label: `Contraste reforçado${check(ctx.highContrast)}`,
      match: ['Contraste reforçado'],
      action: { kind: 'contrast' },
    },
  );
  for (const [heading, list] of [
    ['Capítulo', chapter],
    ['Navegar', nav],
    ['Aparência', look],
  ] as const) {
    const g = filtered(heading, trimmed, list);
    if (g) groups.push(g);
  }
  return groups;
}

// True when only the forced items (or nothing) are left, so "Nada encontrado." is shown.
export function nothingFound(groups: PaletteGroup[]): boolean {
  return groups.every((g) => g.heading === 'Ir para passagem' || g.heading === 'Buscar');
}

// Whether "/" may open the palette with the focus on `el`.
export function slashOpensPalette(el: Element | null): boolean {
  if (!el || el === document.body || el === document.documentElement) return true;
  return !el.closest(
    'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="tablist"], [role="combobox"], [role="radiogroup"], [role="menu"], [role="listbox"], [data-reading-mode-toggle]',
  );
}

// Whether the typed text starts the label or one of its words ("escuro" starts "Tema: Escuro").
function startsLabel(typed: string, label: string): boolean {
  const l = fold(label.replace(/ ✓$/, ''));
  for (let i = 0; i < l.length; i++) {
    const wordStart = i === 0 || !/[\p{L}\p{N}]/u.test(l[i - 1]);
    if (wordStart && l.startsWith(typed, i)) return true;
  }
  return false;
}

// The item Enter runs before the user moves: the first one, unless that is the forced search
// and an action's label starts with the typed text: then the user meant the action.
export function preferredIndex(groups: PaletteGroup[], text: string): number {
  const flat = groups.flatMap((g) => g.items);
  const typed = fold(text.trim());
  if (flat[0]?.action.kind !== 'search' || !typed) return 0;
  const i = flat.findIndex((item) => item.action.kind !== 'search' && startsLabel(typed, item.label));
  return i < 0 ? 0 : i;
}
