import { describe, expect, it } from 'vitest';

import { fuzzyScore } from './fuzzy';
import { buildSearch, parseLocation, screenLocation, selectPage } from './location';
import { destinationLocation } from './navigation';
import { nothingFound, paletteGroups, preferredIndex, type PaletteContext } from './paletteItems';
import { DESTINATIONS, destinationScreens, SCREENS } from './screens';

describe('location', () => {
  it.each([
    ['', {}, 'home'],
    ['?ref=Jo%203&v=ara&p=kjv,,acf', { ref: 'Jo 3', v: 'ara', p: 'kjv,,acf' }, 'desk'],
    ['?n=0&ref=Jo%203', {}, 'home'],
    ['?n=200&ref=Jo%203', { n: 200, ref: 'Jo 3' }, 'desk'],
    ['?n=201&ref=Jo%203', {}, 'home'],
    ['?tab=hinario&h=harpa&hino=6000', {}, 'home'],
    ['?tab=hinario&h=harpa&hino=5000', { tab: 'hinario', h: 'harpa', hino: 5000 }, 'hymnal'],
    ['?tab=hinario&h=Harpa', {}, 'home'],
    ['?tab=livros&b=a-b-1&s=100000', { tab: 'livros', b: 'a-b-1', s: 100000 }, 'books'],
    ['?tab=planos&ref=Jo%203', { tab: 'planos', ref: 'Jo 3' }, 'plans'],
    ['?tab=outra', {}, 'home'],
    ['?s=1.5', {}, 'home'],
    ['?ref=' + 'a'.repeat(81), {}, 'home'],
    ['?ref=' + 'ã'.repeat(80), { ref: 'ã'.repeat(80) }, 'desk'],
    ['?token=abc&foo=bar', {}, 'home'],
  ])('%s', (search, expected, page) => {
    const loc = parseLocation(search);
    expect(loc).toEqual(expected);
    expect(selectPage(loc)).toBe(page);
  });

  // A row that shares another's tab, or a destination left without a screen, fails here.
  it('opens every screen from its own address, and every destination holds one', () => {
    for (const { kind } of SCREENS) {
      if (kind !== 'desk') expect(selectPage(parseLocation(buildSearch(screenLocation(kind))))).toBe(kind);
    }
    for (const d of DESTINATIONS) expect(destinationScreens(d.id).length).toBeGreaterThan(0);
  });

  it('keeps the transport token when building an address', () => {
    expect(buildSearch({ tab: 'notas' }, '?ref=x&token=t1')).toBe('?tab=notas&token=t1');
    expect(buildSearch({}, '')).toBe('');
  });
});

describe('navigation destinations', () => {
  const lastRef =
    (v: string | null, fail = false) =>
    () =>
      fail ? Promise.reject(new Error('x')) : Promise.resolve(v);
  it.each([
    ['study', 'plans', { tab: 'planos' }],
    ['study', 'home', { tab: 'devocional' }],
    ['library', 'hymnal', { tab: 'hinario' }],
    ['library', 'notes', { tab: 'livros' }],
    ['notes', 'home', { tab: 'notas' }],
    ['home', 'books', {}],
  ] as const)('%s from %s', async (id, page, expected) => {
    expect(await destinationLocation(id, page, lastRef(null))).toEqual(expected);
  });

  it('Ler uses the last read point, falls back, and stays on the reader', async () => {
    expect(await destinationLocation('read', 'home', lastRef('Salmos 23'))).toEqual({ ref: 'Salmos 23' });
    expect(await destinationLocation('read', 'home', lastRef(''))).toEqual({ ref: 'Romanos 8:1-4' });
    expect(await destinationLocation('read', 'home', lastRef(null, true))).toEqual({ ref: 'Romanos 8:1-4' });
    expect(await destinationLocation('read', 'desk', lastRef('Salmos 23'))).toBeNull();
  });
});

describe('command palette', () => {
  const ctx: PaletteContext = {
    page: 'home',
    hasPrevChapter: false,
    hasNextChapter: false,
    theme: 'dark',
    mode: 'study',
    highContrast: false,
  };
  const labels = (groups: ReturnType<typeof paletteGroups>) => groups.map((g) => [g.heading, g.items.map((i) => i.label)]);

  it('offers the passage and no search for a reference', () => {
    const groups = paletteGroups('1 Co 13:4', [{ title: '1 Coríntios 13:4', ref: '1 Coríntios 13:4', verse: 4 }], ctx);
    expect(groups[0]).toMatchObject({ heading: 'Ir para passagem', items: [{ label: 'Ir para 1 Coríntios 13:4' }] });
    expect(groups.some((g) => g.heading === 'Buscar')).toBe(false);
  });

  it('offers every passage of a list', () => {
    const parsed = [
      { title: 'João 3:16', ref: 'João 3:16', verse: 16 },
      { title: 'Mateus 5–7', ref: 'Mateus 5', verse: null },
    ];
    const groups = paletteGroups('Jo 3:16; Mt 5-7', parsed, ctx);
    expect(labels(groups)[0]).toEqual(['Ir para passagem', ['Ir para João 3:16', 'Ir para Mateus 5–7']]);
    expect(groups[0].items[1].action).toEqual({ kind: 'goto', reference: parsed[1] });
    expect(new Set(groups.flatMap((g) => g.items.map((i) => i.id))).size).toBe(groups.flatMap((g) => g.items).length);
  });

  it('offers a Bible search for other text of two or more characters', () => {
    const groups = paletteGroups(' graça ', [], ctx);
    expect(groups[0]).toMatchObject({ heading: 'Buscar', items: [{ label: 'Buscar “graça” na Bíblia' }] });
    expect(nothingFound(groups)).toBe(true);
    expect(paletteGroups('g', [], ctx).some((g) => g.heading === 'Buscar')).toBe(false);
  });

  it('lists every group with marks on the current choices when nothing is typed', () => {
    const groups = labels(paletteGroups('', [], { ...ctx, page: 'desk', hasPrevChapter: true, hasNextChapter: true }));
    expect(groups.map((g) => g[0])).toEqual(['Capítulo', 'Navegar', 'Aparência']);
    expect(groups[2][1]).toContain('Tema: Escuro ✓');
    expect(groups[2][1]).toContain('Tema: Seguir o sistema');
    expect(groups[2][1]).toContain('Modo Estudo ✓');
    expect(groups[2][1]).toContain('Contraste reforçado');
  });

  it('hides Devocional and Hinário on the notes page and chapter moves off the reader', () => {
    const groups = labels(paletteGroups('', [], { ...ctx, page: 'notes', hasNextChapter: true }));
    expect(groups).toContainEqual(['Navegar', ['Início']]);
    expect(groups.map((g) => g[0])).not.toContain('Capítulo');
  });

  it('filters by a fuzzy match, themes also by "tema <label>"', () => {
    expect(labels(paletteGroups('sepia', [], ctx)).find((g) => g[0] === 'Aparência')).toEqual(['Aparência', ['Tema: Sépia']]);
    expect(labels(paletteGroups('tema oled', [], ctx)).find((g) => g[0] === 'Aparência')?.[1][0]).toBe('Tema: OLED');
    expect(fuzzyScore('cntr', 'Contraste reforçado')).not.toBeNull();
    expect(fuzzyScore('xyz', 'Contraste reforçado')).toBeNull();
    expect(fuzzyScore('inic', 'Início')! > fuzzyScore('inic', 'Modo Leitura — início')!).toBe(true);
  });

  // Enter runs the item first chosen: an action whose label (or one of its words) the text starts,
  // rather than the forced search; otherwise the first item.
  it.each([
    ['escuro', 'Tema: Escuro ✓'],
    ['ESCURO ', 'Tema: Escuro ✓'],
    ['modo lei', 'Modo Leitura'],
    ['sépia', 'Tema: Sépia'],
    ['graça', 'Buscar “graça” na Bíblia'],
    ['escuridão', 'Buscar “escuridão” na Bíblia'],
    ['cntr', 'Buscar “cntr” na Bíblia'], // a fuzzy match alone is not what was meant
  ])('"%s" first chooses %s', (text, label) => {
    const groups = paletteGroups(text, [], ctx);
    expect(groups.flatMap((g) => g.items)[preferredIndex(groups, text)].label).toBe(label);
    expect(groups[0].heading).toBe('Buscar');
  });

  it('a passage to go to stays first', () => {
    const groups = paletteGroups('Ex 1', [{ title: 'Êxodo 1', ref: 'Êxodo 1', verse: null }], ctx);
    expect(preferredIndex(groups, 'Ex 1')).toBe(0);
  });
});
