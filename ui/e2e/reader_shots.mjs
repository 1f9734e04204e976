// Pictures of the reading half for a person to look at: the first-start tour and the home card
// of someone who has read nothing, the original-text box with its edition's name, the copy
// confirmation above the verse actions, the notes that cite a chapter in its notes panel and a
// sermon's row on the notes page; light and dark, wide and narrow. Not a test; it checks nothing.
//
//   node ui/e2e/reader_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                            KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { shotsFolder } from './harness.mjs';

const { shoot } = shotsFolder();
if (!defaultPacks()) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a fotografar');
  process.exit(1);
}
const dataDir = dataDirWith((id) => ['livre', 'web', 'tischendorf', 'codex', 'lexicon'].includes(id));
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
    for (const n of (await rpc('exportSync')).notes) if (n.deletedAt === null) await rpc('deleteNote', n.id);
    await rpc('setPref', 'last_ref', null);
    await rpc('setPref', 'last_version', null);
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
    await rpc('setPref', 'reading_theme', null);
    const { page, context } = await openPage(browser, { ...size, colorScheme: theme });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const name = (what) => `reader-${what}-${size.width}-${theme}`;

    await page.goto(server.at());
    await page.getByRole('dialog', { name: 'Ler' }).waitFor();
    await shoot(page, name('tour'));
    await page.getByRole('button', { name: 'Pular' }).click();
    await page.locator('.resume-card').waitFor();
    await shoot(page, name('home-start'));

    await page.goto(server.at('ref=Romanos%208&v=livre'));
    await page.locator('.original-box').waitFor();
    await shoot(page, name('original-box'));

    await page.getByRole('button', { name: 'Abrir o versículo 1', exact: true }).click();
    const bar = page.getByRole('toolbar', { name: 'Ações do versículo' });
    await bar.getByRole('button', { name: 'Copiar' }).click();
    await bar.getByRole('button', { name: 'Copiado' }).waitFor();
    await shoot(page, name('copied'));

    await rpc('createNote', { book: 45, chapter: 8, verseStart: 28, body: 'Deus tornou o mal em bem: [[Gn 50:20]]' });
    await rpc('createNote', {
      book: 45,
      chapter: 8,
      verseStart: 31,
      verseEnd: 39,
      body: 'Nada nos separa do amor de Deus.',
      kind: 'sermon_heard',
      eventDate: '2026-12-27',
      source: 'Pr. João, Igreja Central',
    });
    await page.goto(server.at('ref=G%C3%AAnesis%2050&v=livre'));
    await page.locator('.verses').first().waitFor();
    if (size === NARROW) await page.getByRole('tab', { name: 'Notas' }).click();
    const cited = page.getByRole('region', { name: 'Citado em outras notas' });
    await cited.waitFor();
    await cited.scrollIntoViewIfNeeded();
    await shoot(page, name('cited-by'));

    await page.goto(server.at('tab=notas'));
    await page.locator('.note-row').first().waitFor();
    await shoot(page, name('notes-page'));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
