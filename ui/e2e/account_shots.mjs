// Pictures of the account panel (signed out and signed in), the profile sheet, the file-sync
// panel and the pack download panel, light and dark, wide and narrow, against a real
// kalamo-server. Not a test; it checks nothing.
//
//   node ui/e2e/account_shots.mjs [folder]   (default build/shots; as the e2e suite for the rest)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { dataDirWithPacks, launchBrowser, openPage, SHOT_SIZES, shotPacks, shotsFolder, startServer } from './harness.mjs';
import { startSyncServer } from './sync_server.mjs';

const { shoot } = shotsFolder();
const packs = shotPacks();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-account-shots-'));
const offered = path.join(work, 'offered');
fs.mkdirSync(offered);
for (const id of ['kjv', 'web', 'tischendorf']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(offered, `${id}.db`));
const sync = await startSyncServer(work, { packs: offered });
process.env.KALAMO_SYNC_SERVER = sync.address;

const dataDir = dataDirWithPacks(packs);
fs.rmSync(path.join(dataDir, 'packs', 'tischendorf.db'));
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

try {
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: 'Deus amou o mundo' });
  for (const [size, viewport] of Object.entries(SHOT_SIZES))
    for (const colorScheme of ['light', 'dark']) {
      const tag = `${size}-${colorScheme}`;
      await rpc('setPref', 'reading_theme', colorScheme);
      await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme: colorScheme }));
      const { page, context } = await openPage(browser, { ...viewport, colorScheme });
      await page.goto(server.at());
      const account = page.getByRole('region', { name: 'Minha conta' });
      await account.waitFor();
      await account.scrollIntoViewIfNeeded();
      await shoot(page, `account-signed-out-${tag}`);
      if (size === 'wide' && colorScheme === 'light') {
        await account.getByText('Avançado').click();
        await shoot(page, `account-advanced-${tag}`, account);
        await account.getByText('Avançado').click();
      }

      const email = `ana-${tag}@exemplo.com`;
      await account.getByRole('button', { name: 'Criar conta' }).last().click();
      await account.getByLabel('Nome (opcional)').fill('Ana Paula');
      await account.getByLabel('E-mail').fill(email);
      await account.getByLabel('Senha').fill('senha-forte-1');
      await shoot(page, `account-create-${tag}`, account);
      await account.locator('button[type=submit]').click();
      await account.getByRole('button', { name: 'Sincronizar agora' }).waitFor();
      await account.locator('.account-message').waitFor();
      await shoot(page, `account-signed-in-${tag}`);
      await shoot(page, `file-sync-${tag}`, page.getByRole('region', { name: 'Sincronizar por arquivo' }));

      await account.getByRole('button', { name: /Meu perfil/ }).click();
      const sheet = page.getByRole('dialog');
      await sheet.getByRole('region', { name: 'Meus aparelhos' }).getByText('Este aparelho').waitFor();
      await shoot(page, `profile-${tag}`);
      await sheet.getByRole('button', { name: 'Sair deste aparelho' }).click();
      await account
        .getByText('Você saiu.')
        .waitFor({ timeout: 5000 })
        .catch(() => undefined);

      await page.goto(server.at('tab=livros'));
      await page
        .getByText('Baixar mais livros')
        .click()
        .catch(() => undefined);
      await page.goto(server.at('tab=hinario'));
      await page.getByText('Nenhum hinário instalado').waitFor();
      await shoot(page, `packs-hymnal-${tag}`);
      await context.close();
    }

  // The pack panel offering Bibles, with one download in progress, on the home page of a device
  // with no Bible installed.
  const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-empty-'));
  const bare = await startServer({ dataDir: empty });
  try {
    // Past the welcome a new device opens with.
    await bare.value('device.set', 'kalamo.onboarding-done', '1');
    const { page, context } = await openPage(browser, SHOT_SIZES.wide);
    await page.goto(bare.at());
    const download = page.getByRole('region', { name: 'Bíblias' }).getByRole('button', { name: /^Baixar Tischendorf/ });
    await download.waitFor();
    await shoot(page, 'packs-no-bible-wide-light');
    await download.click();
    await page
      .getByRole('status', { name: 'Aguarde' })
      .waitFor({ timeout: 3000 })
      .catch(() => undefined);
    await shoot(page, 'packs-downloading-wide-light');
    await page
      .getByRole('button', { name: /Remover/ })
      .first()
      .waitFor({ timeout: 30000 })
      .catch(() => undefined);
    await shoot(page, 'packs-installed-wide-light');
    await context.close();
  } finally {
    await bare.stop();
    fs.rmSync(empty, { recursive: true, force: true });
  }
} finally {
  await browser.close();
  await server.stop();
  await sync.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}
