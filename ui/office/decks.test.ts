// A real presentation program reads the decks: the core builds the slides of Romanos 8 and of
// Salmos 119 (with an outline and 50 notes), the page's writer makes the PPTX, LibreOffice
// Impress converts it to PDF, and poppler reads the pages back. Runs when KALAMO_OFFICE_CHECK is
// set (the ctest entry sets it when soffice is installed), with KALAMO_BIN, KALAMO_PACK_BIN and
// KALAMO_CONTENT_DIR as for the browser suite. KALAMO_OFFICE_SHOTS keeps two rendered pages.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import type { PassageView } from '../src/bridge/types/reader';
import type { Deck } from '../src/bridge/types/deck';
import { writePptx, type SchemeId } from '../src/create/writePptx';

const env = process.env;
const run = !!env.KALAMO_OFFICE_CHECK;

function must(cmd: string, args: string[], input?: string): string {
  const r = spawnSync(cmd, args, { encoding: 'utf8', input, maxBuffer: 256 * 1024 * 1024, timeout: 240_000 });
  if (r.status !== 0) throw new Error(`${cmd} ${args.join(' ')}: ${r.stderr || r.error}`);
  return r.stdout;
}

// Many calls in one `kalamo call -`; every reply must be ok.
function calls(dataDir: string, lines: { method: string; args: unknown[] }[]): unknown[] {
  const out = must(env.KALAMO_BIN!, ['--data-dir', dataDir, 'call', '-'], lines.map((l) => JSON.stringify(l)).join('\n') + '\n');
  return out
    .trim()
    .split('\n')
    .map((line) => {
      const reply = JSON.parse(line) as { ok?: unknown; error?: string };
      if (reply.error) throw new Error(reply.error);
      return reply.ok;
    });
}

const pageText = (pdf: string, page: number) =>
  must('pdftotext', ['-layout', '-f', String(page), '-l', String(page), pdf, '-']).replace(/\s+/g, ' ');

const OUTLINE = [
  '# Introdução',
  '- O salmo mais longo da Bíblia.',
  '1. Um acróstico em 22 estrofes:',
  '1. Cada estrofe começa com uma letra hebraica.',
  '* **Tema**: a Palavra de Deus.',
  'Aplicação',
  'a) Meditar na lei de dia e de noite.',
].join('\n');

describe.skipIf(!run)('LibreOffice reads the decks', () => {
  let dir = '';
  let data = '';
  const decks: Record<string, { deck: Deck; pdf: string }> = {};

  beforeAll(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-office-'));
    data = path.join(dir, 'data');
    fs.mkdirSync(path.join(data, 'packs'), { recursive: true });
    const cached = env.KALAMO_E2E_PACKS ? path.join(env.KALAMO_E2E_PACKS, 'livre.db') : '';
    const pack = path.join(data, 'packs', 'livre.db');
    if (cached && fs.existsSync(cached)) fs.copyFileSync(cached, pack);
    else must(env.KALAMO_PACK_BIN!, ['livre', '--source', path.join(env.KALAMO_CONTENT_DIR!, 'bibles/pt-biblia-livre/tr'), '--out', pack]);
    const notes = Array.from({ length: 50 }, (_, i) => ({
      method: 'createNote',
      args: [
        {
          book: 19,
          chapter: 119,
          verseStart: i + 1,
          verseEnd: i + 1,
          kind: 'note',
          body: `# Nota ${i + 1} sobre [[Salmos 119:${i + 1}|o verso]]\ncorpo`,
        },
      ],
    }));
    const [romans, psalm] = calls(data, [
      ...notes,
      { method: 'getPassage', args: [{ ref: 'Romanos 8', version: 'livre', parallel: [] }] },
      { method: 'getPassage', args: [{ ref: 'Salmos 119', version: 'livre', parallel: [] }] },
    ]).slice(50) as PassageView[];
    const [romansDeck, psalmDeck] = calls(data, [
      { method: 'create.buildDeck', args: [romans, {}] },
      { method: 'create.buildDeck', args: [psalm, { outline: OUTLINE, includeNotes: true }] },
    ]) as Deck[];
    const profile = `file://${path.join(dir, 'lo-profile')}`;
    decks.romanos = { deck: romansDeck, pdf: path.join(dir, 'romanos.pdf') };
    decks.salmos = { deck: psalmDeck, pdf: path.join(dir, 'salmos.pdf') };
    return Promise.all(
      (
        [
          ['romanos', 'light'],
          ['salmos', 'dark'],
        ] as [string, SchemeId][]
      ).map(async ([name, scheme]) => fs.writeFileSync(path.join(dir, `${name}.pptx`), await writePptx(decks[name].deck, scheme))),
    ).then(() => {
      must('soffice', [
        `-env:UserInstallation=${profile}`,
        '--headless',
        '--convert-to',
        'pdf',
        '--outdir',
        dir,
        path.join(dir, 'romanos.pptx'),
        path.join(dir, 'salmos.pptx'),
      ]);
    });
  }, 300_000);

  afterAll(() => {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  it('has one page per slide', () => {
    for (const { deck, pdf } of Object.values(decks)) {
      const pages = Number(/Pages:\s+(\d+)/.exec(must('pdfinfo', [pdf]))?.[1]);
      expect(pages).toBe(deck.slides.length);
    }
  });

  it('shows the cover, the verses with their captions and the closing of Romanos 8', () => {
    const { deck, pdf } = decks.romanos;
    expect(pageText(pdf, 1)).toContain('Romanos 8');
    expect(pageText(pdf, 1)).toContain('Bíblia Livre');
    deck.slides.forEach((slide, i) => {
      if (slide.kind !== 'text') return;
      const text = pageText(pdf, i + 1);
      expect(text).toContain(`${slide.reference} · ${slide.version}`);
      // the first words of the verse text, as the PDF lays them out
      expect(text).toContain(slide.text.split(/\s+/).slice(0, 3).join(' '));
    });
  });

  it('puts the outline and the notes of Salmos 119 on their bullet pages', () => {
    const { deck, pdf } = decks.salmos;
    const titles = deck.slides.filter((s) => s.kind === 'points').map((s) => s.title);
    expect(titles.slice(0, 2)).toEqual(['Introdução', 'Um acróstico em 22 estrofes']);
    // Each note is its title with its points: fifty notes of a heading and a line, fifty pages.
    expect(titles.filter((t) => /^Nota \d+ sobre o verso$/.test(t))).toHaveLength(50);
    deck.slides.forEach((slide, i) => {
      if (slide.kind !== 'points') return;
      const text = pageText(pdf, i + 1);
      expect(text).toContain(slide.title);
      for (const point of slide.points) expect(text).toContain(point.split(/\s+/).slice(0, 3).join(' '));
    });
    if (env.KALAMO_OFFICE_SHOTS) {
      fs.mkdirSync(env.KALAMO_OFFICE_SHOTS, { recursive: true });
      must('pdftoppm', ['-png', '-r', '60', '-f', '2', '-l', '2', decks.romanos.pdf, path.join(env.KALAMO_OFFICE_SHOTS, 'romanos-light')]);
      const firstPoints = deck.slides.findIndex((s) => s.kind === 'points') + 1;
      must('pdftoppm', [
        '-png',
        '-r',
        '60',
        '-f',
        String(firstPoints - 1),
        '-l',
        String(firstPoints),
        pdf,
        path.join(env.KALAMO_OFFICE_SHOTS, 'salmos-dark'),
      ]);
    }
  });
});
