// Pictures of the word marks, the ink over the text with the annotation toolbar, the verse tools
// panel and sheet, the original-text box and the word-study dialog for a person to look at: light
// and dark, wide and narrow. Not a test; it checks nothing.
//
//   node ui/e2e/versetools_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                                KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { shotsFolder } from './harness.mjs';

const { shoot } = shotsFolder();
if (!defaultPacks()) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a fotografar');
  process.exit(1);
}
const dataDir = dataDirWith((id) => ['livre', 'web', 'kjv', 'tischendorf', 'codex', 'lexicon'].includes(id));
const server = await startServer({ dataDir });
const browser = await launchBrowser();

const rpc = (method, ...args) => server.value(method, ...args);

// A wavy pen line through verse 1, a circle round a word of verse 2 and two stickers, in box
// coordinates, so they land on the same words at every size.
function wave(y) {
  return Array.from({ length: 40 }, (_, i) => [100 + i * 20, Math.round(y + 90 * Math.sin(i / 3)), 60]);
}
function circle() {
  return Array.from({ length: 36 }, (_, i) => [Math.round(300 + 120 * Math.cos(i / 5.5)), Math.round(300 + 320 * Math.sin(i / 5.5)), 70]);
}

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

try {
  const text = (await rpc('getPassage', { ref: 'Romanos 8', version: 'livre', parallel: [] })).rows[0].texts.livre;
  const start = text.indexOf('nenhuma');
  const at = { book: 45, chapter: 8, translationId: 'livre' };
  await rpc('setTextMark', { ...at, verse: 1, start, end: start + 18, quote: 'nenhuma condenação', style: 'highlight', color: 'yellow' });
  const cristo = text.indexOf('Cristo Jesus');
  await rpc('setTextMark', {
    ...at,
    verse: 1,
    start: cristo,
    end: cristo + 12,
    quote: 'Cristo Jesus',
    style: 'underline',
    color: 'pink',
    lineStyle: 'wavy',
  });
  await rpc('setMark', { book: 45, chapter: 8, verse: 2 }, 'highlight', 'green');
  const ink = (id, verse, kind, color, width, data) =>
    rpc('setInk', { id, book: 45, chapter: 8, verse, kind, color, width, data: JSON.stringify(data) });
  await ink('7d1a0c52-1f0b-4a39-9a5e-0c6a3c1d2e01', 3, 'pen', '#2C7FB8', 2.6, { pts: wave(520) });
  await ink('7d1a0c52-1f0b-4a39-9a5e-0c6a3c1d2e02', 4, 'pen', '#D6477F', 4.2, { pts: circle() });
  await ink('7d1a0c52-1f0b-4a39-9a5e-0c6a3c1d2e03', 2, 'sticker', '#E0A800', 2.4, { k: 'spark', x: 960, y: 300, s: 70, r: -8 });
  await ink('7d1a0c52-1f0b-4a39-9a5e-0c6a3c1d2e04', 5, 'sticker', '#7A55D6', 2.4, { k: 'heart', x: 1040, y: 400, s: 60, r: 6 });

  for (const [size, theme] of [
    [WIDE, 'light'],
    [WIDE, 'dark'],
    [NARROW, 'light'],
    [NARROW, 'dark'],
  ]) {
    for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
    await rpc('device.set', 'kalamo.onboarding-done', '1');
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
    await rpc('setPref', 'reading_theme', null);
    const { page, context } = await openPage(browser, { ...size, colorScheme: theme });
    const name = (what) => `versetools-${what}-${size.width}-${theme}`;
    await page.goto(server.at('ref=Romanos%208&v=livre'));
    await page.locator('.ink-surface .verses').waitFor();
    await page.locator('svg.ink-layer [data-ink]').first().waitFor();
    await shoot(page, name('marks-ink'));

    await page.getByRole('button', { name: 'Anotar' }).click();
    await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).getByRole('button', { name: 'Selecionar' }).click();
    await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).getByRole('button', { name: 'Tudo' }).click();
    await shoot(page, name('annotating'));
    await page.getByRole('button', { name: 'Sair do modo Anotações' }).click();

    // The original-text box and the word study on João 1.
    await page.goto(server.at('ref=Jo%C3%A3o%201&v=livre'));
    await page.locator('.original-box').waitFor();
    // On a narrow screen the box starts closed.
    const closed = page.locator('.original-box-toggle[aria-expanded="false"]');
    if (await closed.count()) await closed.click();
    await page.locator('.original-box .original-words').waitFor();
    await page.getByRole('region', { name: 'Texto original' }).getByRole('button', { name: 'Interlinear' }).click();
    await shoot(page, name('original-box'));
    await page.locator('.original-box .original-word').nth(3).click();
    await page.getByRole('dialog').locator('.ws-occurrence').first().waitFor();
    await shoot(page, name('word-study'));
    await page.keyboard.press('Escape');

    // The verse tools on João 3:16: versions, then the original words.
    await page.goto(server.at('ref=Jo%C3%A3o%203&v=livre'));
    await page.locator('.ink-surface .verses').waitFor();
    await page.getByRole('button', { name: 'Abrir o versículo 16' }).click();
    await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Comparar' }).click();
    await page.locator('.vt-version').first().waitFor();
    await shoot(page, name('panel-versions'));
    await page.getByRole('tab', { name: 'Original' }).click();
    await page.locator('.vt-original .original-word').first().waitFor();
    await shoot(page, name('panel-original'));
    await page.getByRole('tab', { name: /Notas/ }).click();
    await page.getByRole('region', { name: 'Palavras do versículo' }).getByRole('button').nth(1).click();
    await page.getByRole('region', { name: 'Palavras do versículo' }).getByRole('button').nth(2).click();
    await page.locator('.wm-count').waitFor();
    await shoot(page, name('panel-notes'));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
