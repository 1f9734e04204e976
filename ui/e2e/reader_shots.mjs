// Pictures of the reader for a person to look at: the copy confirmation above the verse actions
// and the original-text box with its edition's name, light and dark, wide and narrow. Not a test;
// it checks nothing.
//
//   node ui/e2e/reader_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                            KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';
import path from 'node:path';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';

const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots'));
fs.mkdirSync(dir, { recursive: true });
if (!defaultPacks()) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a fotografar');
  process.exit(1);
}
const dataDir = dataDirWith((id) => ['livre', 'web', 'tischendorf', 'codex', 'lexicon'].includes(id));
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

async function shoot(page, name) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined)));
  });
  await page.screenshot({ path: path.join(dir, `${name}.png`) });
  console.log(path.join(dir, `${name}.png`));
}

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
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const name = (what) => `reader-${what}-${size.width}-${theme}`;

    await page.goto(server.at('ref=Romanos%208&v=livre'));
    await page.locator('.original-box').waitFor();
    await shoot(page, name('original-box'));

    await page.getByRole('button', { name: 'Abrir o versículo 1', exact: true }).click();
    const bar = page.getByRole('toolbar', { name: 'Ações do versículo' });
    await bar.getByRole('button', { name: 'Copiar' }).click();
    await bar.getByRole('button', { name: 'Copiado' }).waitFor();
    await shoot(page, name('copied'));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
