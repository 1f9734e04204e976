// Pictures of the library for a person to look at: the books catalogue by kind, the catalogue
// filtered by "catecismo", and "Importar módulos SWORD" after importing from the Debian library
// (one module imported, one refused), wide and narrow, light and dark. Not a test.
//
//   node ui/e2e/library_shots.mjs [folder]   (default build/shots; the e2e suite's environment)
import fs from 'node:fs';

import { dataDirWith, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { shotsFolder } from './harness.mjs';

const { shoot } = shotsFolder();
const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

for (const [size, theme] of [
  [WIDE, 'light'],
  [WIDE, 'dark'],
  [NARROW, 'light'],
  [NARROW, 'dark'],
]) {
  // A data folder of its own each time, so that the import starts from nothing.
  const dataDir = dataDirWith(
    (id) =>
      id === 'livre' ||
      !/^(almeida|kjv|web|codex|tischendorf|lexicon|spurgeon|dailylight|tdavid|scofield|naves|rv1909|christinsong)$/.test(id),
  );
  const server = await startServer({ dataDir });
  const browser = await launchBrowser();
  try {
    await server.call('device.set', 'kalamo.onboarding-done', '1');
    await server.call('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
    const { page, context } = await openPage(browser, { ...size, colorScheme: theme });
    const name = (what) => `library-${what}-${size.width}-${theme}`;
    await page.goto(server.at('tab=livros'));
    await page.locator('.kind-group').first().waitFor();
    await shoot(page, name('books'));
    await page.getByLabel('Filtrar por título ou autor; Enter busca no texto dos livros').fill('catecismo');
    await page.locator('.kind-group', { hasText: 'Catecismos' }).waitFor();
    await shoot(page, name('books-catecismo'));

    await page.goto(server.at('ref=Jo%C3%A3o+3&v=livre'));
    if (size === NARROW) await page.getByRole('tab', { name: 'Bíblia' }).click();
    await page.getByRole('button', { name: 'Importar módulos SWORD' }).click();
    const dialog = page.getByRole('dialog', { name: 'Importar módulos SWORD' });
    await dialog.getByRole('region', { name: 'Módulos encontrados' }).waitFor();
    await shoot(page, name('sword-list'));
    for (const description of ['Scofield Reference Notes, 1917 Edition', "Matthew Henry's Concise Commentary on the Whole Bible"])
      await dialog
        .locator('.sword-row')
        .filter({ has: page.getByText(description, { exact: true }) })
        .getByRole('checkbox')
        .check();
    await dialog.getByRole('button', { name: 'Importar 2 módulos' }).click();
    await dialog.getByRole('region', { name: 'Resultado da importação' }).waitFor({ timeout: 120000 });
    await dialog.getByRole('region', { name: 'Resultado da importação' }).scrollIntoViewIfNeeded();
    await shoot(page, name('sword-done'));
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}
