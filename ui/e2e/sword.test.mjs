// "Importar módulos SWORD" in a real browser: a SWORD library of its own (the Debian Scofield
// module, a locked copy of it and a module whose data is missing) listed with kind, language and
// size, the chosen modules imported with their progress, the failing one saying why and leaving
// nothing, the imported commentary installed. Skipped without the Debian module.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, launchBrowser, openPage, serves, startServer } from './day_harness.mjs';

const DEBIAN = '/usr/share/sword';
const SCOFIELD = 'Scofield Reference Notes, 1917 Edition';
const skip = !serves('packs.scanSword')
  ? 'this build has no packs.scanSword'
  : !defaultPacks()
    ? 'no content folder or pack builder'
    : !fs.existsSync(path.join(DEBIAN, 'mods.d/scofield.conf'))
      ? 'the Debian module is not installed (sword-comm-scofield)'
      : false;

let server;
let browser;
let dataDir;
let library;
before(async () => {
  if (skip) return;
  library = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-sword-'));
  fs.mkdirSync(path.join(library, 'mods.d'));
  fs.symlinkSync(path.join(DEBIAN, 'modules'), path.join(library, 'modules'));
  const scofield = fs.readFileSync(path.join(DEBIAN, 'mods.d/scofield.conf'), 'utf8');
  fs.writeFileSync(path.join(library, 'mods.d/scofield.conf'), scofield);
  fs.writeFileSync(
    path.join(library, 'mods.d/locked.conf'),
    scofield.replace('[Scofield]', '[LockedNotes]').replace('Description=', 'CipherKey=\nDescription=Locked '),
  );
  fs.writeFileSync(
    path.join(library, 'mods.d/broken.conf'),
    '[Broken]\nDataPath=./modules/comments/zcom/nowhere/\nModDrv=zCom\nDescription=Broken Notes\nLang=pt\n',
  );
  dataDir = dataDirWith((id) => id === 'livre');
  server = await startServer({ dataDir });
  browser = await launchBrowser();
  await server.call('device.set', 'kalamo.onboarding-done', '1');
});
after(async () => {
  await browser?.close();
  await server?.stop();
  for (const dir of [dataDir, library]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

describe('SWORD import', { skip }, () => {
  test('a library folder: kinds and sizes, a locked module refused, one imported and one failing cleanly', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await page.goto(server.at('ref=Jo%C3%A3o+3&v=livre'));
    await page.evaluate(() => {
      window.swordProgress = [];
      window.addEventListener('kalamo:sword-progress', (e) => window.swordProgress.push(e.detail));
    });
    await page.getByRole('button', { name: 'Importar módulos SWORD' }).click();
    const dialog = page.getByRole('dialog', { name: 'Importar módulos SWORD' });
    // The default folders are read at once.
    await dialog.getByText(`em ${DEBIAN}`, { exact: false }).first().waitFor();

    await dialog.getByLabel('Pasta da biblioteca SWORD').fill(library);
    await dialog.getByRole('button', { name: 'Procurar módulos' }).click();
    const found = dialog.getByRole('region', { name: 'Módulos encontrados' });
    await found.getByText('3 módulos encontrados').waitFor();
    const row = (name) => found.locator('.sword-row').filter({ has: page.getByText(name, { exact: true }) });
    assert.match(await row(SCOFIELD).innerText(), /Scofield · Comentário · Inglês · \d+ KB/);
    await row(`Locked ${SCOFIELD}`)
      .getByText(/^Módulo bloqueado \(cifrado\)/)
      .waitFor();
    assert.equal(await row(`Locked ${SCOFIELD}`).getByRole('checkbox').isDisabled(), true);

    await row(SCOFIELD).getByRole('checkbox').check();
    await row('Broken Notes').getByRole('checkbox').check();
    await dialog.getByRole('button', { name: 'Importar 2 módulos' }).click();
    const report = dialog.getByRole('region', { name: 'Resultado da importação' });
    await report.getByText(/^✓ Scofield Reference Notes, 1917 Edition: importado \([\d.]+ entradas\)/).waitFor();
    await report.getByRole('alert').getByText('Não foi possível importar Broken Notes. Nenhuma entrada de comentário legível.').waitFor();
    await page.waitForFunction(() => window.swordProgress.some((p) => p.name === null));
    assert.deepEqual(await page.evaluate(() => window.swordProgress), [
      { name: 'Broken', done: 0, count: 2 },
      { name: 'Scofield', done: 1, count: 2 },
      { name: null, done: 2, count: 2 },
    ]);

    // Only the finished pack is left, installed; the list now says it is there.
    assert.deepEqual(fs.readdirSync(path.join(dataDir, 'packs')).sort(), ['livre.db', 'scofield.db']);
    assert.deepEqual(
      (await server.value('listCommentaries')).commentaries.map((c) => c.id),
      ['scofield'],
    );
    await row(SCOFIELD)
      .getByText(/^Já importado/)
      .waitFor();
    assert.equal(await row(SCOFIELD).getByRole('checkbox').isDisabled(), true);

    // A folder that is no library says so.
    await dialog.getByLabel('Pasta da biblioteca SWORD').fill(dataDir);
    await dialog.getByRole('button', { name: 'Procurar módulos' }).click();
    await dialog
      .getByRole('alert')
      .getByText(/não é uma biblioteca SWORD/)
      .waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });
});
