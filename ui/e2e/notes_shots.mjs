// Pictures of the notes panel, the composer, a note card, "Versões anteriores", the note map,
// "Do livro" and the notes page for a person to look at: light and dark, wide and narrow. Not a test; it checks nothing.
//
//   node ui/e2e/notes_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                           KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';
import path from 'node:path';

import { dataDirWithPacks, launchBrowser, openPage, shotPacks, shotsFolder, startServer } from './harness.mjs';

const { dir, shoot } = shotsFolder();
const packs = shotPacks();
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();

const rpc = (method, ...args) => server.value(method, ...args);

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

try {
  await rpc('createNote', {
    book: 45,
    chapter: 8,
    verseStart: 1,
    verseEnd: 4,
    body: '## Nenhuma condenação\n\nA vida no **Espírito** começa aqui:\n\n- livres da lei do pecado\n- guiados pelo Espírito\n\nVer [[Romanos 8:28]] e [[Graça]].',
  });
  const { id: replaced } = await rpc('createNote', {
    book: 45,
    chapter: 8,
    verseStart: 28,
    body: 'Todas as coisas cooperam — [[Providência]] e [[Graça]].',
  });
  // A body this device wrote after its last sync file, replaced by another device's later edit.
  const file = await rpc('exportSync');
  await rpc('updateNote', replaced, { body: 'Todas as coisas cooperam para o bem dos que amam a Deus — [[Providência]].' });
  for (const n of file.notes)
    if (n.id === replaced)
      Object.assign(n, { body: 'Cooperam para o bem: [[Providência]] e [[Graça]].', updatedAt: n.updatedAt + 600_000 });
  await rpc('importSync', JSON.stringify(file));
  await rpc('createNote', {
    book: 45,
    chapter: 8,
    verseStart: 31,
    verseEnd: 39,
    kind: 'sermon_heard',
    eventDate: '2026-03-08',
    source: 'Pr. João, Igreja Central',
    body: '',
  });
  await rpc('createNote', { book: 45, chapter: 5, verseStart: 1, body: 'Justificados pela fé, temos paz — [[Graça]] [[Fé]]' });
  await rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: 'O amor que dá — [[Romanos 5:8]] [[Amor]]' });
  await rpc('setMark', { book: 45, chapter: 8, verse: 1 }, 'highlight', 'yellow');
  await rpc('setMark', { book: 45, chapter: 8, verse: 28 }, 'underline', 'blue');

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
    const name = (what) => `notes-${what}-${size.width}-${theme}`;
    await page.goto(server.at('ref=Romanos%208&v=livre'));
    await page.locator('.verses').first().waitFor();
    if (size === NARROW) await page.getByRole('tab', { name: 'Notas' }).click();
    const panel = page.locator('section.notes-slot');
    await panel.locator('article.note-card').first().waitFor();
    await shoot(page, name('panel'));
    await panel
      .locator('article.note-card')
      .first()
      .screenshot({ path: path.join(dir, `${name('card')}.png`) });

    await panel.locator(`article[data-note="${replaced}"]`).getByRole('button', { name: 'Versões anteriores' }).click();
    await page.getByRole('dialog', { name: 'Versões anteriores' }).locator('.revision').first().waitFor();
    await shoot(page, name('revisions'));
    await page.keyboard.press('Escape');

    // wide: the header's "Nova nota"; narrow: the one closing the panel
    await (size === NARROW ? panel.locator('.notes-new') : page.getByRole('button', { name: 'Nova nota', exact: true }).first()).click();
    const composer = panel.getByRole('form', { name: 'Nova nota' });
    await composer.getByRole('button', { name: 'Sermão pregado' }).click();
    await composer.getByLabel('Igreja / local').fill('Célula da quarta');
    await composer.getByLabel('Anotações do sermão').fill('1. Não há condenação\n2. O Espírito intercede');
    await composer.scrollIntoViewIfNeeded();
    await shoot(page, name('composer'));
    await composer.getByRole('button', { name: 'Fechar nota' }).click();

    await panel.getByRole('button', { name: 'Minhas anotações em Romanos' }).click();
    await page.locator('.book-item').first().waitFor();
    await shoot(page, name('book'));
    await page.keyboard.press('Escape');

    await panel.getByRole('button', { name: 'Mapa das notas: notas, passagens e temas ligados' }).click();
    await page.locator('.note-map circle').first().waitFor();
    await page.getByRole('button', { name: 'Tema: Graça' }).locator('circle').hover();
    await shoot(page, name('map'));
    await page.keyboard.press('Escape');

    await page.goto(server.at('tab=notas'));
    await page.locator('.note-row').first().waitFor();
    await shoot(page, name('page'));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
