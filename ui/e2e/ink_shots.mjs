// Pictures of ink anchored on its words for a person to look at: a pen line under three words and
// a sticker on one, drawn at 1440 px and seen at 1440 and 390 px, light and dark; the annotation
// toolbar and the verse actions inside the reading column; the "Leitura" notice. Not a test; it
// checks nothing, but prints where the bars lie beside the reading column.
//
//   node ui/e2e/ink_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                         KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { shotsFolder } from './harness.mjs';

const { shoot } = shotsFolder();
if (!defaultPacks()) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a fotografar');
  process.exit(1);
}
const dataDir = dataDirWith((id) => id === 'livre');
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

const rectOf = (page, selector) => page.evaluate((s) => document.querySelector(s)?.getBoundingClientRect().toJSON() ?? null, selector);
async function besideColumn(page, selector) {
  const [bar, column] = await Promise.all([rectOf(page, selector), rectOf(page, '.desk-reader')]);
  if (bar && column)
    console.log(
      `${selector}: ${Math.round(bar.left)}–${Math.round(bar.right)} in the column ${Math.round(column.left)}–${Math.round(column.right)}`,
    );
}

const wordRect = (page, verse, index) =>
  page.evaluate(
    ([verse, index]) => {
      const el = document.querySelector(`.ink-surface [data-verse="${verse}"] .verse-text`);
      const node = el.firstChild;
      const m = [...el.textContent.matchAll(/\S+/g)][index];
      const range = document.createRange();
      range.setStart(node, m.index);
      range.setEnd(node, m.index + m[0].length);
      return range.getClientRects()[0].toJSON();
    },
    [verse, index],
  );

const open = async (page) => {
  await page.goto(server.at(`ref=${encodeURIComponent('Romanos 15')}&v=livre`));
  await page.locator('.ink-surface .verses').waitFor();
  await page.evaluate(() => document.fonts.ready);
};

try {
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  const prefs = async (theme) => {
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
    for (const key of ['reading_mode', 'reading_theme']) await rpc('setPref', key, null);
  };
  // Drawn once, at 1440 px in the light theme, as a user would.
  await prefs('light');
  {
    const { page, context } = await openPage(browser, { width: 1440, height: 900 });
    await open(page);
    await page.getByRole('button', { name: 'Anotar' }).click();
    const bar = page.getByRole('toolbar', { name: 'Ferramentas de anotação' });
    await bar.waitFor();
    const [a, c] = [await wordRect(page, 2, 2), await wordRect(page, 2, 4)];
    await page.mouse.move(a.left + 2, a.bottom - 2);
    await page.mouse.down();
    await page.mouse.move(c.right - 2, a.bottom - 2, { steps: 16 });
    await page.mouse.up();
    await page.waitForTimeout(500);
    await bar.getByRole('button', { name: 'Adesivo' }).click();
    await page.getByRole('group', { name: 'Adesivo' }).getByRole('button', { name: 'Coração' }).click();
    const t = await wordRect(page, 2, 7);
    await page.mouse.click((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    await page.waitForTimeout(500);
    await besideColumn(page, '.annotation-bar');
    await shoot(page, 'ink-toolbar-1440-light');
    await context.close();
  }
  for (const [width, height] of [
    [1440, 900],
    [390, 844],
  ])
    for (const theme of ['light', 'dark']) {
      await prefs(theme);
      const { page, context } = await openPage(browser, { width, height, colorScheme: theme });
      await open(page);
      await page.locator('svg.ink-layer [data-ink]').first().waitFor({ state: 'attached' });
      await page.locator('.ink-surface [data-verse="2"]').scrollIntoViewIfNeeded();
      await shoot(page, `ink-${width}-${theme}`);
      if (width === 1440) {
        await page.locator('.ink-surface [data-verse="3"] .verse-text').click();
        await page.getByRole('toolbar', { name: 'Ações do versículo' }).waitFor();
        await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Verde' }).click();
        await page.waitForTimeout(400);
        await besideColumn(page, '.verse-actions');
        await shoot(page, `ink-verse-actions-${width}-${theme}`);
      }
      await page.getByRole('group', { name: 'Modo de leitura' }).getByRole('button', { name: 'Leitura' }).click();
      await page.getByRole('status').filter({ hasText: 'As anotações aparecem no modo Estudo' }).waitFor();
      await shoot(page, `ink-read-notice-${width}-${theme}`);
      await page.getByRole('button', { name: 'Mudar para Estudo' }).click();
      await context.close();
    }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
