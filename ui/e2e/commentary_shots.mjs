// Pictures of the commentaries for a person to look at: the verse tools' "Comentários" tab on
// Salmos 23:1 (wide panel and narrow sheet), the reader's "Comentário" column beside Salmos 23
// (wide) or its entries below the verses (narrow study mode), and the search page's
// "Comentários" tab, light and dark. Not a test; it checks nothing.
//
//   node ui/e2e/commentary_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                                KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';
import path from 'node:path';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { shotsFolder } from './harness.mjs';

const { shoot } = shotsFolder();
const cache = defaultPacks();
if (!cache || !fs.existsSync(path.join(cache, 'tdavid.db'))) {
  console.error('sem os pacotes de comentário (sword-comm-tdavid): nada a fotografar');
  process.exit(1);
}
const dataDir = dataDirWith((id) => ['livre', 'web', 'tdavid', 'scofield'].includes(id));
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

try {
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
    const name = (what) => `commentary-${what}-${size.width}-${theme}`;
    await page.goto(server.at('ref=Salmos%2023&v=livre'));
    await page.locator('.desk-reader [data-verse], .narrow-panel [data-verse]').first().waitFor();
    await page.getByRole('button', { name: 'Abrir o versículo 1' }).click();
    if (size === NARROW) await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Comparar' }).click();
    await page.getByRole('tab', { name: 'Comentários' }).click();
    await page.locator('.cm-entry').first().waitFor();
    await shoot(page, name('tab'));
    await page.goto(server.at('ref=Salmos%2023&v=livre'));
    await page.getByRole('button', { name: 'Comentário', exact: true }).click();
    if (size === WIDE) {
      await page.locator('.cm-column .cm-entry').first().waitFor();
      await shoot(page, name('column'));
    } else {
      await page.getByRole('region', { name: 'Comentário' }).getByRole('combobox').selectOption('scofield');
      await page.locator('.cm-below-bar .cm-credit', { hasText: 'Scofield' }).waitFor();
      await page.goto(server.at('ref=Salmos%2022&v=livre'));
      await page.locator('li.cm-below').first().waitFor();
      await shoot(page, name('below-top'));
      await page
        .locator('li.cm-below')
        .first()
        .evaluate((el) => el.scrollIntoView({ block: 'center' }));
      await shoot(page, name('below'));
    }
    await page.goto(server.at('tab=busca&q=shepherd'));
    await page.getByRole('tab', { name: /^Comentários/ }).click();
    await page.locator('.commentary-hits mark').first().waitFor();
    await shoot(page, name('search'));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
