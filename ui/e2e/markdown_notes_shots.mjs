// Pictures of the "Notas em Markdown" panel in browser mode: idle, after a .zip download, and
// after an import with a warning, light and dark, wide and narrow. Not a test; it checks nothing.
//
//   node ui/e2e/markdown_notes_shots.mjs [folder]   (default build/shots; as the e2e suite for the rest)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { dataDirWithPacks, launchBrowser, openPage, SHOT_SIZES, shotPacks, shotsFolder, startServer } from './harness.mjs';

const { shoot } = shotsFolder();
const packs = shotPacks();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-markdown-shots-'));
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

try {
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  const note = await rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: '# Amor de Deus\n[[Graça]] e **fé**' });
  await rpc('createNote', { book: 45, chapter: 8, verseStart: 28, body: 'Tudo coopera para o bem' });
  const zip = path.join(work, 'notas.zip');
  fs.writeFileSync(zip, Buffer.from((await rpc('notes.exportMarkdownZip')).data, 'base64'));
  await rpc('updateNote', note.id, { body: '# Amor de Deus\nEditada depois da exportação' });
  for (const [size, viewport] of Object.entries(SHOT_SIZES))
    for (const colorScheme of ['light', 'dark']) {
      const tag = `${size}-${colorScheme}`;
      await rpc('setPref', 'reading_theme', colorScheme);
      await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme: colorScheme }));
      const { page, context } = await openPage(browser, { ...viewport, colorScheme });
      await page.goto(server.at());
      const panel = page.getByRole('region', { name: 'Notas em Markdown' });
      await panel.waitFor();
      await panel.scrollIntoViewIfNeeded();
      await shoot(page, `markdown-notes-${tag}`);
      await Promise.all([page.waitForEvent('download'), panel.getByRole('button', { name: 'Baixar as notas (.zip)' }).click()]);
      await panel.getByRole('status').waitFor();
      await shoot(page, `markdown-notes-exported-${tag}`, panel);
      await panel.getByLabel('Escolher o .zip das notas').setInputFiles(zip);
      await panel.getByText('1 aviso').waitFor();
      await shoot(page, `markdown-notes-imported-${tag}`, panel);
      await context.close();
    }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}
