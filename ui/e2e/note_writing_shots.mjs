// Pictures of writing a note for a person to look at: the composer brought into view (a sheet on
// narrow screens) with its verse line and a restored draft, the question on closing a draft, a
// note opened from the notes page and the narrow verse-by-verse comparison; light and dark, wide
// and narrow. Not a test; it checks nothing.
//
//   node ui/e2e/note_writing_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                                  KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';

import { dataDirWithPacks, launchBrowser, openPage, READING_SETTINGS, shotPacks, shotsFolder, startServer } from './harness.mjs';

const { shoot } = shotsFolder();
const packs = shotPacks();
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

const SIZES = [
  ['wide', { width: 1440, height: 900 }],
  ['narrow', { width: 390, height: 844 }],
];

try {
  const note = await rpc('createNote', { book: 45, chapter: 8, verseStart: 28, verseEnd: 28, body: 'Todas as coisas **cooperam**' });
  for (const theme of ['light', 'dark']) {
    for (const [size, viewport] of SIZES) {
      for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
      await rpc('device.set', 'kalamo.onboarding-done', '1');
      await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study', theme }));
      for (const pref of READING_SETTINGS) await rpc('setPref', pref, null);
      const { page, context } = await openPage(browser, { ...viewport, colorScheme: theme });
      const name = (what) => `${what}-${size}-${theme}`;

      await page.goto(server.at('ref=Romanos+8&v=livre'));
      await page.locator('.verses').first().waitFor();
      await page.getByRole('button', { name: 'Abrir o versículo 20', exact: true }).click();
      await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Nota', exact: true }).click();
      await page.getByLabel('Texto da nota').waitFor();
      await page.keyboard.type('A criação _espera_ com **ardente** expectativa');
      await shoot(page, name('composer'));
      await page.getByRole('button', { name: 'Fechar nota' }).click();
      await page.getByRole('dialog', { name: 'Fechar a nota?' }).waitFor();
      await shoot(page, name('close-question'));
      await page.getByRole('button', { name: 'Guardar rascunho' }).click();
      const verse20 = page.getByRole('button', { name: 'Abrir o versículo 20', exact: true });
      if ((await verse20.getAttribute('aria-pressed')) !== 'true') await verse20.click();
      await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Nota', exact: true }).click();
      await page.getByText('Rascunho guardado neste aparelho.').waitFor();
      await shoot(page, name('draft-restored'));

      await page.goto(server.at(`ref=Romanos+8&v=livre&nota=${note.id}`));
      await page.getByLabel('Editar a nota').waitFor();
      await shoot(page, name('note-opened'));

      if (size === 'narrow') {
        await page.goto(server.at('ref=Romanos+8&v=livre&p=web'));
        await page.locator('.verse-parallel').first().waitFor();
        await shoot(page, name('compare'));
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
