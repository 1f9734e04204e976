// Pictures of a new device's first run (the home page without a Bible: packs, account, sync
// file, then the account's packs offered), the devices list with a rename, the plans page with
// "Pôr em dia" and the hand-written outline, light and dark, wide and narrow, against a real
// kalamo-server. Not a test; it checks nothing.
//
//   node ui/e2e/first_run_shots.mjs [folder]   (default build/shots; as the e2e suite for the rest)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { dataDirWithPacks, launchBrowser, openPage, SHOT_SIZES, shotPacks, shotsFolder, startServer } from './harness.mjs';
import { startSyncServer } from './sync_server.mjs';

const { shoot } = shotsFolder('', { fullPage: true });
const packs = shotPacks();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-first-run-shots-'));
const offered = path.join(work, 'offered');
fs.mkdirSync(offered);
for (const id of ['livre', 'kjv', 'web']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(offered, `${id}.db`));
const sync = await startSyncServer(work, { packs: offered });
const env = { KALAMO_SYNC_SERVER: sync.address };

const oldDir = dataDirWithPacks(packs);
const old = await startServer({ dataDir: oldDir, env });
const freshDir = fs.mkdtempSync(path.join(work, 'fresh-'));
const fresh = await startServer({ dataDir: freshDir, env });
const browser = await launchBrowser();
const account = { email: 'ana@exemplo.com', password: 'senha-forte-1' };

try {
  await old.value('device.set', 'kalamo.onboarding-done', '1');
  await old.value('createNote', { book: 45, chapter: 8, verseStart: 1, body: 'Nenhuma condenação' });
  await old.value('packs.forAccount');
  await old.value('cloud.signIn', { ...account, name: 'Ana', create: true });
  await old.value('cloud.syncNow');
  await fresh.value('device.set', 'kalamo.onboarding-done', '1');

  for (const [size, viewport] of Object.entries(SHOT_SIZES))
    for (const colorScheme of ['light', 'dark']) {
      const tag = `${size}-${colorScheme}`;
      await fresh.value('setPref', 'reading_theme', colorScheme);
      await fresh.value('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme: colorScheme }));
      const { page, context } = await openPage(browser, { ...viewport, colorScheme });
      await page.goto(fresh.at());
      await page.getByRole('heading', { name: 'Baixe uma Bíblia para começar' }).waitFor();
      await page.locator('.pack-row').first().waitFor();
      await shoot(page, `first-run-${tag}`);
      await context.close();
    }

  // Signed in: the account's packs offered.
  await fresh.value('cloud.signIn', { ...account, create: false });
  await fresh.value('cloud.syncNow');
  for (const [size, viewport] of Object.entries(SHOT_SIZES)) {
    const { page, context } = await openPage(browser, { ...viewport, colorScheme: 'light' });
    await fresh.value('setPref', 'reading_theme', 'light');
    await fresh.value('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme: 'light' }));
    await page.goto(fresh.at());
    const offer = page.getByRole('region', { name: 'Pacotes dos seus outros aparelhos' });
    await offer.waitFor();
    await shoot(page, `first-run-offer-${size}-light`, offer);
    if (size === 'wide') {
      await page
        .getByRole('region', { name: 'Minha conta' })
        .getByRole('button', { name: /Meu perfil/ })
        .click();
      const devices = page.getByRole('dialog').getByRole('region', { name: 'Meus aparelhos' });
      await devices.locator('.device-row').first().waitFor();
      await shoot(page, 'devices-wide-light', devices);
      await devices
        .getByRole('button', { name: /^Renomear/ })
        .first()
        .click();
      await shoot(page, 'devices-rename-wide-light', devices);
    }
    await context.close();
  }

  // A plan four days late, and the outline by hand.
  await old.value('startPlan', 'mcheyne', new Date(Date.now() - 5 * 864e5).toISOString().slice(0, 10));
  await old.value('setPlanDay', 'mcheyne', 1, true, new Date().toISOString().slice(0, 10));
  for (const [size, viewport] of Object.entries(SHOT_SIZES))
    for (const colorScheme of ['light', 'dark']) {
      const tag = `${size}-${colorScheme}`;
      await old.value('setPref', 'reading_theme', colorScheme);
      await old.value('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme: colorScheme }));
      const { page, context } = await openPage(browser, { ...viewport, colorScheme });
      await page.goto(old.at('tab=planos'));
      await page.getByRole('button', { name: 'Pôr em dia' }).waitFor();
      await shoot(page, `plans-late-${tag}`);
      if (size === 'wide') {
        await page.goto(old.at('ref=Romanos%208&v=livre'));
        const area = page.getByRole('region', { name: 'Área de criação' });
        await area.waitFor();
        await area.getByRole('tab', { name: 'Esboço' }).click();
        await area.getByLabel('Seu esboço').fill('# Nenhuma condenação\n- Em Cristo\n- Pelo Espírito\n# A glória futura\n- A criação geme');
        await shoot(page, `outline-by-hand-${tag}`, area);
      }
      await context.close();
    }
} finally {
  await browser.close();
  await old.stop();
  await fresh.stop();
  await sync.stop();
  fs.rmSync(oldDir, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}
