// Pictures of the home page, the reader (Hebrew too), the reading settings, the verse actions and
// the palette for a person to look at: light and dark, wide and narrow. Not a test; it checks nothing.
//
//   node ui/e2e/shots.mjs [folder]     (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                       KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';
import path from 'node:path';

import { contentDesk, contentPacks } from './harness.mjs';

const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots'));
fs.mkdirSync(dir, { recursive: true });
const packs = contentPacks();
const desk = await contentDesk(packs);
const server = desk.server;
const fresh = (prefs, viewport) => desk.fresh(prefs, viewport);

// Fonts loaded and no animation running.
async function settle(page) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined)));
  });
}

async function shoot(page, name) {
  await settle(page);
  await page.screenshot({ path: path.join(dir, `${name}.png`) });
  console.log(path.join(dir, `${name}.png`));
}

const WIDE = { width: 1440, height: 900 };
const MEDIUM = { width: 1100, height: 800 };
const NARROW = { width: 390, height: 844 };

try {
  for (const [size, theme] of [
    [WIDE, 'light'],
    [WIDE, 'dark'],
    [NARROW, 'light'],
    [NARROW, 'dark'],
  ]) {
    const { page, context } = await fresh({ theme }, size);
    await page.goto(server.at());
    await page.locator('main h1').first().waitFor();
    await shoot(page, `home-${size.width}-${theme}`);
    await page.getByRole('button', { name: 'Ajustes de leitura' }).click();
    await page.getByRole('dialog', { name: 'Ajustes de leitura' }).waitFor();
    await shoot(page, `settings-${size.width}-${theme}`);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+K');
    await shoot(page, `palette-${size.width}-${theme}`);
    await context.close();
  }

  if (packs) {
    for (const [size, theme, mode, params] of [
      [WIDE, 'light', 'read', 'ref=Romanos%208&v=livre'],
      [WIDE, 'dark', 'study', 'ref=Salmos%2023&v=livre&p=web,tischendorf'],
      [MEDIUM, 'light', 'study', 'ref=Jo%C3%A3o%201&v=livre&p=web'],
      [NARROW, 'light', 'study', 'ref=Romanos%208&v=livre&p=web'],
      [NARROW, 'dark', 'study', 'ref=Salmos%2023&v=livre'],
    ]) {
      const { page, context } = await fresh({ theme, mode }, size);
      await page.goto(server.at(params));
      await page.locator('.verses, .parallel').first().waitFor();
      await page.getByRole('button', { name: 'Abrir o versículo 3', exact: true }).click();
      await page.getByRole('toolbar', { name: 'Ações do versículo' }).locator('.va-ref').waitFor();
      await shoot(page, `reader-${size.width}-${theme}`);
      await context.close();
    }

    // Hebrew: Gênesis 1 in the WLC as the main version and as a parallel, both modes.
    for (const theme of ['light', 'dark'])
      for (const mode of ['read', 'study'])
        for (const [kind, params] of [
          ['main', 'ref=G%C3%AAnesis%201&v=codex'],
          ['parallel', 'ref=G%C3%AAnesis%201&v=livre&p=codex'],
        ]) {
          const { page, context } = await fresh({ theme, mode }, WIDE);
          await page.goto(server.at(params));
          await page.locator('.verses, .parallel').first().waitFor();
          await shoot(page, `wlc-${kind}-${mode}-${theme}`);
          await context.close();
        }

    // The reading settings on the reader at three widths, and the actions bar at a chapter's end.
    for (const size of [WIDE, { width: 1024, height: 768 }, NARROW]) {
      const { page, context } = await fresh({ theme: 'light' }, size);
      await page.goto(server.at('ref=Romanos%208&v=livre'));
      await page.locator('.verses').first().waitFor();
      await page.getByRole('button', { name: 'Ajustes de leitura' }).first().click();
      await page.getByRole('dialog', { name: 'Ajustes de leitura' }).waitFor();
      await shoot(page, `settings-reader-${size.width}`);
      await context.close();
    }
    for (const size of [WIDE, NARROW]) {
      const { page, context } = await fresh({ theme: 'light', mode: 'study' }, size);
      await page.goto(server.at('ref=Romanos%208&v=livre'));
      await page.locator('.verses').first().waitFor();
      await page.getByRole('button', { name: 'Abrir o versículo 39', exact: true }).click();
      await page.getByRole('toolbar', { name: 'Ações do versículo' }).locator('.va-ref').waitFor();
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      await shoot(page, `actions-end-${size.width}`);
      await context.close();
    }
  } else {
    console.error('sem pasta de conteúdo ou kalamo-pack: só as páginas sem Bíblia');
  }
} finally {
  await desk.stop();
}
