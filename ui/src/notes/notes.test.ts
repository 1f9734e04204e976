import { describe, expect, it } from 'vitest';

import { bookItems, filterBookItems, noteRows } from './lists';
import { countsLine, initialPositions, layoutGraph, layoutStep, mapLabel, nodeRadius, viewBox } from './mapLayout';
import { cut, eventDateLabel, relativeTime, rowDetails, verseLabel } from './noteText';
import { syncLine } from './syncStatus';
import type { GraphNode, ListedNote, NoteList, SyncData } from '../bridge/types/notes';

const note = (over: Partial<ListedNote> & { id: string }): ListedNote => ({
  book: 45,
  chapter: 8,
  verseStart: 1,
  verseEnd: 1,
  body: '',
  kind: 'note',
  eventDate: null,
  source: null,
  createdAt: 0,
  updatedAt: 0,
  preview: '',
  title: '',
  text: '',
  ref: '',
  ...over,
});

describe('cut', () => {
  it.each([
    ['a'.repeat(70), 'a'.repeat(70)],
    ['a'.repeat(71), `${'a'.repeat(69)}…`],
    // a cut never splits a surrogate pair
    [`${'a'.repeat(68)}😀😀`, `${'a'.repeat(68)}…`],
  ])('%j → %j', (text, shown) => expect(cut(text, 70)).toBe(shown));
});

describe('labels and dates', () => {
  it.each([
    [3, 3, 'v.3'],
    [3, 7, 'vv.3–7'],
  ])('verses %d..%d → %s', (a, b, label) => expect(verseLabel(a, b)).toBe(label));

  it('writes an event date day first', () => expect(eventDateLabel('2026-03-09')).toBe('09/03/2026'));
  it.each([
    [{ kind: 'note', eventDate: null, source: null }, '4 de jan. de 2027'],
    [
      { kind: 'sermon_heard', eventDate: '2026-12-27', source: ' Pr. João, Igreja Central ' },
      'Sermão ouvido em 27 de dez. de 2026 · Pr. João, Igreja Central',
    ],
    [{ kind: 'sermon_preached', eventDate: '2026-03-09', source: '' }, 'Sermão pregado em 9 de mar. de 2026'],
    [{ kind: 'sermon_heard', eventDate: null, source: 'Célula' }, 'Sermão ouvido · Célula'],
  ] as const)('a notes-page row tells a sermon by the day heard or preached and who preached: %o', (note, details) =>
    expect(rowDetails({ ...note, updatedAt: new Date(2027, 0, 4, 12).getTime() })).toBe(details),
  );

  const now = Date.UTC(2026, 0, 10, 12);
  it.each([
    [0, 'há pouco'],
    [59_999, 'há pouco'],
    [60_000, 'há 1 min'],
    [59 * 60_000 + 59_000, 'há 59 min'],
    [3_600_000, 'há 1 h'],
    [47.9 * 3_600_000, 'há 47 h'],
    [48 * 3_600_000, 'há 2 dias'],
    [3.6 * 86_400_000, 'há 4 dias'],
    [-5_000, 'há pouco'], // a clock a little ahead
  ])('%d ms ago → %s', (ago, text) => expect(relativeTime(now - ago, now)).toBe(text));
});

describe('notes page list', () => {
  const data: NoteList = {
    notes: [
      note({ id: 'new', book: 43, chapter: 3, updatedAt: 5, body: '**Amor** do Pai' }),
      note({ id: 'sermon', updatedAt: 3, kind: 'sermon_heard', eventDate: '2026-01-04', source: 'Igreja' }),
      note({ id: 'old', updatedAt: 1, body: 'Sobre a lei' }),
    ],
    total: 3,
    allNotes: 3,
    ink: [
      { book: 43, chapter: 4, strokes: 1 },
      { book: 45, chapter: 8, strokes: 2 },
    ],
  };
  const rows = noteRows(data);
  const ids = (r: typeof rows) => r.map((x) => x.note.id);

  it("keeps the core's order and gives each note the ink of its own chapter", () => {
    expect(ids(rows)).toEqual(['new', 'sermon', 'old']);
    expect(rows.map((r) => r.ink)).toEqual([0, 2, 2]);
  });
});

describe("the book's annotations", () => {
  // The core's list of live notes, each with its card's preview.
  const notes = [
    note({ id: 'n2', chapter: 8, verseStart: 3, preview: 'Primeira' }),
    note({ id: 'n1', chapter: 8, verseStart: 3, verseEnd: 5, kind: 'sermon_preached', preview: 'Sermão pregado · Célula' }),
    note({ id: 'x', book: 43, chapter: 1, preview: 'Outro livro' }),
    note({ id: 'long', chapter: 9, preview: `${'b'.repeat(89)}…` }),
  ];
  const data: Pick<SyncData, 'marks' | 'textMarks'> = {
    marks: [
      { book: 45, chapter: 8, verse: 3, style: 'underline', color: 'blue', deletedAt: null },
      { book: 45, chapter: 8, verse: 3, style: 'highlight', color: 'yellow', deletedAt: null },
      { book: 45, chapter: 2, verse: 9, style: 'highlight', color: 'green', deletedAt: 3 },
    ],
    textMarks: [
      { id: 't', book: 45, chapter: 8, verse: 2, style: 'highlight', color: 'yellow', quote: 'o Espírito', deletedAt: null },
      { id: 'gone', book: 45, chapter: 8, verse: 4, style: 'underline', color: 'pink', quote: 'apagado', deletedAt: 7 },
    ],
  };
  const items = bookItems(data, notes, 45);

  it('orders by chapter, verse and type, skipping other books and deleted records', () => {
    expect(items.map((i) => `${i.chapter}:${i.verse} ${i.type} ${i.title}`)).toEqual([
      '8:2 highlight o Espírito',
      '8:3 note Primeira',
      '8:3 sermon Sermão pregado · Célula',
      '8:3 highlight ',
      '8:3 underline ',
      `9:1 note ${'b'.repeat(89)}…`,
    ]);
    expect(items[0].stretch).toBe(true);
  });

  it.each([
    ['all', null, 6],
    ['notes', null, 2],
    ['sermons', null, 1],
    ['highlights', null, 2],
    ['underlines', 'blue', 1],
    ['all', 'yellow', 2],
    ['notes', 'yellow', 0],
  ] as const)('type %s, colour %s → %d items', (type, color, count) => {
    expect(filterBookItems(items, type, color)).toHaveLength(count);
  });
});

describe('note map', () => {
  const node = (id: string, kind: GraphNode['kind'], label = id, degree = 1): GraphNode => ({ id, kind, label, target: label, degree });

  it('starts every node on its circle', () => {
    const p = initialPositions(4);
    // node 1 of 4: a quarter turn, radius 40 + 8·2·(1 + 1/7)
    expect(p.x[1]).toBeCloseTo(0, 10);
    expect(p.y[1]).toBeCloseTo(40 + 16 * (8 / 7), 10);
    expect(p.x[0]).toBeCloseTo(56, 10);
  });

  it('pins the positions of a small graph', () => {
    const ids = ['note:a', 'passage:45:8', 'topic:graca', 'note:b'];
    const p = layoutGraph(ids, [
      { from: 'note:a', to: 'passage:45:8', kind: 'attached' },
      { from: 'note:a', to: 'topic:graca', kind: 'cites' },
      { from: 'note:b', to: 'passage:45:8', kind: 'attached' },
      { from: 'note:b', to: 'nowhere', kind: 'cites' },
    ]);
    const rounded = Array.from(p.x, (x, i) => [Number(x.toFixed(3)), Number(p.y[i].toFixed(3))]);
    expect(rounded).toEqual([
      [40.158, -1.422],
      [-1.425, 40.169],
      [-40.482, -0.777],
      [-0.76, -40.479],
    ]);
    // the same graph lands in the same place every time
    expect(layoutGraph(ids, [])).toEqual(layoutGraph(ids, []));
  });

  it('settles two linked nodes where repulsion, link and centre pull balance', () => {
    // 2400/d² = (d − 60)·0.05 + 0.01·d/2 holds at d ≈ 64.9; the centre pull draws the pair's
    // midpoint towards the origin.
    const start = initialPositions(2);
    const p = layoutGraph(['a', 'b'], [{ from: 'a', to: 'b', kind: 'attached' }]);
    expect(Math.hypot(p.x[0] - p.x[1], p.y[0] - p.y[1])).toBeCloseTo(64.9, 0);
    expect(Math.abs(p.x[0] + p.x[1])).toBeLessThan(Math.abs(start.x[0] + start.x[1]));
  });

  it.each([
    [0, -1],
    [1, 1],
    [2, 1],
  ])('pushes node %d off a node on top of it along (%d, 1)', (i, sx) => {
    const n = i + 2;
    const x = new Float64Array(n);
    const y = new Float64Array(n);
    const vx = new Float64Array(n);
    const vy = new Float64Array(n);
    // only nodes i and i+1 coincide, far from everyone else
    for (let k = 0; k < n; k++) x[k] = k < i ? -1000 * (k + 1) : 0;
    layoutStep({ x, y }, vx, vy, new Int32Array(0), 0);
    expect(Math.sign(x[i])).toBe(sx);
    expect(Math.sign(y[i])).toBe(1);
    expect(x[i + 1]).toBeCloseTo(-x[i], 6);
    // the step is limited to 12t + 0.5
    expect(Math.abs(x[i])).toBeLessThanOrEqual(12.5);
  });

  it('draws a single note alone and counts it', () => {
    const p = layoutGraph(['note:a'], []);
    expect(Number.isFinite(p.x[0])).toBe(true);
    expect(viewBox(p)).toMatchObject({ width: 700, height: 440 });
    expect(countsLine([node('note:a', 'note')], 0)).toBe('1 nota · 0 capítulos · 0 temas');
    expect(countsLine([node('note:a', 'note'), node('passage:1:1', 'passage'), node('topic:x', 'topic')], 50)).toBe(
      '1 nota · 1 capítulo · 1 tema · 50 notas mais antigas ficaram de fora',
    );
    expect(countsLine([node('note:a', 'note'), node('note:b', 'note'), node('topic:x', 'topic'), node('topic:y', 'topic')], 1)).toBe(
      '2 notas · 0 capítulos · 2 temas · 1 nota mais antiga ficou de fora',
    );
  });

  it('centres the drawing box on the nodes and keeps its minimum size', () => {
    const box = viewBox({ x: Float64Array.from([-500, 500]), y: Float64Array.from([10, 30]) });
    expect(box).toEqual({ x: -560, y: 20 - 220, width: 1120, height: 440 });
  });

  it.each([
    [0, 4],
    [1, 6.2],
    [100, 14],
  ])('a node of degree %d has radius %d', (degree, r) => expect(nodeRadius(degree)).toBeCloseTo(r, 10));

  it.each([
    ['x'.repeat(32), 'x'.repeat(32)],
    ['x'.repeat(33), `${'x'.repeat(31)}…`],
  ])('labels are cut beyond 32', (label, shown) => expect(mapLabel(label)).toBe(shown));
});

describe('sync status line', () => {
  const now = 1_000_000_000;
  it.each([
    [{ session: null, lastError: 'x' }, 'Conta não conectada: as notas ficam só neste aparelho.', 'signIn'],
    [{ session: { lastSyncAt: 5 }, lastError: 'Sem rede.' }, 'Não sincronizou: Sem rede. Tentamos de novo sozinhos.', 'retry'],
    [{ session: { lastSyncAt: 0 }, lastError: null }, 'Sincronização automática ligada.', null],
    [{ session: { lastSyncAt: now - 120_000 }, lastError: null }, 'Sincronizado há 2 min, e de novo sozinho ao mudar algo.', null],
  ] as const)('%j', (state, text, action) => {
    expect(syncLine(state, now)).toEqual({ text, action });
  });
});
