// Pictures of the creation area for a person to look at: each tab, light and dark, wide and
// narrow, and verse cards as downloaded (both formats, three themes, Hebrew). Not a test; it
// checks nothing.
//
//   node ui/e2e/create_shots.mjs [folder]     (default build/shots/create; KALAMO_BIN,
//                                              KALAMO_UI_DIST, KALAMO_PACK_BIN, KALAMO_CONTENT_DIR)
import path from 'node:path';

import { contentDesk, contentPacks, settle, shotsFolder } from './harness.mjs';

const { dir } = shotsFolder('create');
const desk = await contentDesk(contentPacks());
const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

async function shootArea(page, name) {
  await settle(page);
  const area = page.getByRole('region', { name: 'Área de criação' });
  await area.scrollIntoViewIfNeeded();
  await page.screenshot({ path: path.join(dir, `${name}.png`), fullPage: false });
  await area.screenshot({ path: path.join(dir, `${name}-area.png`) });
  console.log(path.join(dir, `${name}.png`));
}

async function saveCard(page, name) {
  const area = page.getByRole('region', { name: 'Área de criação' });
  const button = area.getByRole('button', { name: 'Baixar PNG' });
  await page.waitForFunction((b) => !b.disabled, await button.elementHandle());
  const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
  await download.saveAs(path.join(dir, `card-${name}.png`));
  console.log(path.join(dir, `card-${name}.png`), download.suggestedFilename());
}

try {
  for (const [size, theme] of [
    [WIDE, 'light'],
    [WIDE, 'dark'],
    [NARROW, 'light'],
    [NARROW, 'dark'],
  ]) {
    const { page, context } = await desk.fresh({ theme }, size);
    await page.goto(desk.server.at('ref=Romanos%208&v=livre'));
    await page.locator('.verses').first().waitFor();
    if (size === NARROW) await page.getByRole('tab', { name: 'Criar' }).click();
    const area = page.getByRole('region', { name: 'Área de criação' });
    await area.getByRole('button', { name: 'Sermão' }).click();
    await shootArea(page, `outline-${size.width}-${theme}`);
    await area.getByRole('button', { name: 'Gerar esboço' }).click();
    await area.getByRole('alert').waitFor();
    await shootArea(page, `outline-error-${size.width}-${theme}`);
    await area.getByRole('tab', { name: 'Slides' }).click();
    await area.getByText(/lâminas: capa/).waitFor();
    await shootArea(page, `slides-${size.width}-${theme}`);
    await area.getByRole('tab', { name: 'Imagem' }).click();
    await area.getByRole('img', { name: /Cartão de/ }).waitFor();
    await page.waitForFunction(() => !document.querySelector('.card-drawing'));
    await shootArea(page, `image-${size.width}-${theme}`);
    await area.getByRole('tab', { name: 'Áudio' }).click();
    await shootArea(page, `audio-${size.width}-${theme}`);
    await area.getByRole('tab', { name: 'Perguntar' }).click();
    await shootArea(page, `ask-${size.width}-${theme}`);
    await context.close();
  }

  // "Compartilhar" from the verse tools: the card in a dialog.
  for (const [size, theme] of [
    [WIDE, 'light'],
    [WIDE, 'dark'],
    [NARROW, 'light'],
    [NARROW, 'dark'],
  ]) {
    const { page, context } = await desk.fresh({ theme }, size);
    await page.goto(desk.server.at('ref=Romanos%208&v=livre'));
    await page.locator('.verses').first().waitFor();
    await page.evaluate(() =>
      window.dispatchEvent(
        new CustomEvent('kalamo:verse-card', { detail: { versionId: 'livre', book: 45, chapter: 8, verseStart: 28, verseEnd: 28 } }),
      ),
    );
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('img', { name: /Cartão de/ }).waitFor();
    await page.waitForFunction(() => !document.querySelector('.card-drawing'));
    await settle(page);
    await page.screenshot({ path: path.join(dir, `dialog-${size.width}-${theme}.png`) });
    console.log(path.join(dir, `dialog-${size.width}-${theme}.png`));
    await context.close();
  }

  // The verse of the day's card, from the home page.
  for (const [size, theme] of [
    [WIDE, 'light'],
    [NARROW, 'dark'],
  ]) {
    const { page, context } = await desk.fresh({ theme }, size);
    await page.goto(desk.server.at());
    await page.getByRole('region', { name: 'Versículo do dia' }).getByRole('button', { name: 'Compartilhar' }).click();
    await page
      .getByRole('dialog')
      .getByRole('img', { name: /Cartão de/ })
      .waitFor();
    await page.waitForFunction(() => !document.querySelector('.card-drawing'));
    await settle(page);
    await page.screenshot({ path: path.join(dir, `home-card-${size.width}-${theme}.png`) });
    console.log(path.join(dir, `home-card-${size.width}-${theme}.png`));
    await context.close();
  }

  const { page, context } = await desk.fresh({}, WIDE);
  const area = page.getByRole('region', { name: 'Área de criação' });
  await page.goto(desk.server.at('ref=Jo%C3%A3o%203&v=livre'));
  await page.locator('.verses').first().waitFor();
  await area.getByRole('tab', { name: 'Imagem' }).click();
  await area.getByLabel('Até o versículo').selectOption('16');
  await area.getByLabel('Do versículo').selectOption('16');
  for (const [format, theme] of [
    ['Retrato 4:5', 'Verde'],
    ['Quadrado', 'Azul'],
    ['Retrato 4:5', 'Âmbar'],
    ['Quadrado', 'Vinho'],
  ]) {
    await area.getByRole('button', { name: format }).click();
    await area.getByRole('button', { name: theme }).click();
    await saveCard(page, `joao-3-16-${format === 'Quadrado' ? 'square' : 'portrait'}-${theme}`);
  }
  // A passage far too long for the card, and a verse of Gênesis 1 in the WLC (right to left).
  await area.getByLabel('Do versículo').selectOption('1');
  await area.getByLabel('Até o versículo').selectOption('21');
  await area.getByRole('button', { name: 'Retrato 4:5' }).click();
  await area.getByRole('button', { name: 'Roxo' }).click();
  await saveCard(page, 'joao-3-1-21-portrait-Roxo');
  await page.goto(desk.server.at('ref=G%C3%AAnesis%201&v=codex'));
  await page.locator('.verses').first().waitFor();
  await area.getByRole('tab', { name: 'Imagem' }).click();
  await saveCard(page, 'genesis-1-1-codex-portrait');
  await area.getByRole('button', { name: 'Quadrado' }).click();
  await area.getByRole('button', { name: 'Azul' }).click();
  await saveCard(page, 'genesis-1-1-codex-square');
  await context.close();
} finally {
  await desk.stop();
}
