// Pictures of the note editor (live display, with the caret inside a bold word) and of the body
// it renders, light and dark, wide and narrow, for a person to look at. Not a test.
//
//   node ui/e2e/editorShots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_PACK_BIN,
//                                           KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';
import path from 'node:path';

import { buildEditorPage } from './editor/build.mjs';
import { png } from './editor/png.mjs';
import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from './harness.mjs';

const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots'));
fs.mkdirSync(dir, { recursive: true });
const packs = contentPacks();
const dataDir = packs ? dataDirWithPacks(packs) : undefined;
const pageDir = buildEditorPage();
const server = await startServer({ dataDir, assets: pageDir });
const browser = await launchBrowser();

// A 240 x 160 picture: a warm gradient.
const picture = () =>
  png(240, 160, (y) => {
    const row = Buffer.alloc(240 * 3);
    for (let x = 0; x < 240; x++) row.set([180 + (x % 60), 90 + Math.floor(y / 2), 40 + Math.floor(x / 4)], x * 3);
    return row;
  });

try {
  const attached = await server.call('attachFile', { name: 'Pôr do sol.png', mime: 'image/png', data: picture().toString('base64') });
  if (!attached.ok) throw new Error(attached.error);
  const body = [
    '# Vida no Espírito',
    'Nenhuma **condenação** há para os que estão em Cristo, diz [[Romanos 8:1]]; ver também [[Graça]] e *a nova vida*.',
    '',
    '- a lei do Espírito ==liberta==',
    '- [x] ler o capítulo inteiro',
    '- [ ] comparar com [[Gálatas 5:16|andar no Espírito]]',
    '1. <u>primeiro</u> ponto',
    '> Onde está o Espírito do Senhor, aí há liberdade.',
    '---',
    '![[Romanos 8:28]]',
    `![Pôr do sol](anexo:${attached.value.id})`,
    'Mais em [um estudo](https://exemplo.org/estudo) e em <font=hand>letra de mão</font>.',
  ].join('\n');
  for (const theme of ['light', 'dark'])
    for (const [layout, width, height] of [
      ['wide', 1280, 1400],
      ['narrow', 390, 2000],
    ]) {
      const { page, context } = await openPage(browser, { width, height, colorScheme: theme });
      await page.goto(server.at(`theme=${theme}`));
      await page.locator('.cm-content').waitFor();
      await page.evaluate((b) => window.setNoteBody(b), body);
      await page.locator('section.rendered figure.note-embed blockquote').waitFor();
      await page.locator('section.rendered .note-image img').waitFor();
      // The caret inside "condenação": its bold markers are dimmed, the others hidden.
      await page.locator('.cm-md-bold').click();
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(dir, `editor-${theme}-${layout}.png`), fullPage: true });
      await context.close();
    }
  // The verses dialog and the search panel, wide.
  for (const theme of ['light', 'dark']) {
    const { page, context } = await openPage(browser, { width: 1280, height: 900, colorScheme: theme });
    await page.goto(server.at(`theme=${theme}`));
    await page.locator('.cm-content').waitFor();
    await page.evaluate((b) => window.setNoteBody(b), 'Notas sobre **Romanos 8**.');
    await page.getByRole('button', { name: 'Buscar na Bíblia e nas notas' }).click();
    await page.getByLabel('Buscar palavras, versículos ou notas').fill('espírito de adoção');
    await page.locator('.search-panel-item').first().waitFor();
    await page.screenshot({ path: path.join(dir, `editor-search-${theme}.png`) });
    await page.getByRole('button', { name: 'Inserir versículos' }).click();
    await page.getByRole('dialog').getByRole('button', { name: '15', exact: true }).click();
    await page.getByRole('dialog').getByRole('button', { name: '16', exact: true }).click();
    await page.screenshot({ path: path.join(dir, `editor-verses-${theme}.png`) });
    await context.close();
  }
  console.log(`imagens em ${dir}`);
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(pageDir, { recursive: true, force: true });
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
}
