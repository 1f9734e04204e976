// Pictures of the search page for a person to look at: "amor" in every Bible, filtered to one
// book by its bar, the notes tab, a query that names passages, one that finds nothing and a
// Strong number found through the lexicon; light and dark, wide and narrow. Not a test; it
// checks nothing.
//
//   node ui/e2e/search_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                            KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';

import { dataDirWith } from './day_harness.mjs';
import { dataDirWithPacks, launchBrowser, openPage, shotPacks, shotsFolder, startServer } from './harness.mjs';

const { shoot } = shotsFolder();
const packs = shotPacks();
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

try {
  await rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: 'O amor que dá — [[Romanos 5:8]]' });
  await rpc('createNote', { book: 62, chapter: 4, verseStart: 8, body: 'Deus é amor: o amor vem dele primeiro.' });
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
    const name = (what) => `search-${what}-${size.width}-${theme}`;
    await page.goto(server.at('tab=busca&q=amor'));
    await page.locator('.hit-row').first().waitFor();
    await shoot(page, name('amor'));
    if (size === NARROW) {
      await page.getByRole('button', { name: 'Filtros e livros' }).click();
      await shoot(page, name('filters'));
    }
    await page.getByRole('button', { name: /^1 João: / }).click();
    if (size === NARROW) await page.getByRole('button', { name: 'Fechar filtros' }).click();
    await page.waitForFunction(() => [...document.querySelectorAll('.hit-row-ref')].every((r) => r.textContent.startsWith('1 João')));
    await page.locator('.hit-rows').scrollIntoViewIfNeeded();
    await shoot(page, name('book'));
    await page.getByRole('tab', { name: /^Notas · / }).click();
    await page.locator('.note-hits .hit-row').first().waitFor();
    await shoot(page, name('notes'));
    await page.goto(server.at(`tab=busca&q=${encodeURIComponent('Mt 5-7; Jo 3:16, 18')}`));
    await page.getByRole('group', { name: 'Passagens' }).waitFor();
    await shoot(page, name('passages'));
    await page.goto(server.at('tab=busca&q=zzzqqq'));
    await page.getByText('Nada encontrado para “zzzqqq”.').waitFor();
    await shoot(page, name('nothing'));
    await context.close();
  }
  // A Strong number, with the lexicon installed.
  const lexiconDir = dataDirWith((id) => ['livre', 'web', 'tischendorf', 'lexicon'].includes(id));
  const withLexicon = await startServer({ dataDir: lexiconDir });
  try {
    for (const [size, theme] of [
      [WIDE, 'light'],
      [NARROW, 'dark'],
    ]) {
      await withLexicon.value('device.set', 'kalamo.onboarding-done', '1');
      await withLexicon.value('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
      const { page, context } = await openPage(browser, { ...size, colorScheme: theme });
      await page.goto(withLexicon.at('tab=busca&q=G3056'));
      await page.locator('.hit-row').first().waitFor();
      await shoot(page, `search-strong-${size.width}-${theme}`);
      await context.close();
    }
  } finally {
    await withLexicon.stop();
    fs.rmSync(lexiconDir, { recursive: true, force: true });
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
