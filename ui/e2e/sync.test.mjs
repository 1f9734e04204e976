// Accounts and sync in a real browser: two `kalamo serve` devices and one kalamo-server (SQLite)
// on 127.0.0.1. Notes, an image, an edit, a deletion and the theme travel between the devices;
// a third device without an account takes everything from an exported file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { contentPacks, dataDirWithPacks, KALAMO, launchBrowser, openPage, serves, startServer } from './harness.mjs';
import { SERVER_BIN, signInOnPage, startSyncServer } from './sync_server.mjs';

const skip = !fs.existsSync(SERVER_BIN)
  ? 'no kalamo-server in this build'
  : !serves('cloud.status')
    ? 'this build has no cloud methods'
    : contentPacks()
      ? false
      : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

async function device() {
  const dataDir = dataDirWithPacks(packs);
  const server = await startServer({ dataDir });
  const rpc = (method, ...args) => server.value(method, ...args);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  return {
    server,
    rpc,
    async stop() {
      await server.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// Polls until `check` answers true (the automatic sync runs five seconds after a write).
async function eventually(check, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 250));
  }
  assert.fail(`timed out waiting for ${what}`);
}

let work;
let syncServer;
let browser;
let restoreEnv;
before(async () => {
  if (skip) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-sync-e2e-'));
  syncServer = await startSyncServer(work);
  restoreEnv = process.env.KALAMO_SYNC_SERVER;
  process.env.KALAMO_SYNC_SERVER = syncServer.address;
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await syncServer?.stop();
  if (restoreEnv === undefined) delete process.env.KALAMO_SYNC_SERVER;
  else process.env.KALAMO_SYNC_SERVER = restoreEnv;
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

describe('two devices, one account', { skip }, () => {
  test('notes, an image, an edit, a deletion and the theme reach the other device', async () => {
    const a = await device();
    const b = await device();
    try {
      const pageA = (await openPage(browser)).page;
      await pageA.goto(a.server.at());
      await signInOnPage(pageA, 'ana@exemplo.com', true);

      const png = Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(3000, 7)]);
      const image = await a.rpc('attachFile', { name: 'culto.png', mime: 'image/png', data: png.toString('base64') });
      const withImage = await a.rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: `Foto ![culto](anexo:${image.id})` });
      const plain = await a.rpc('createNote', { book: 43, chapter: 3, verseStart: 17, body: 'Segunda nota' });
      // The writes schedule a sync; the upload then stamps the record, which goes in the next run.
      await eventually(
        async () => (await a.rpc('cloud.status')).session?.lastSyncAt > 0 && (await a.rpc('cloud.syncNow')).sent === 0,
        'A to push',
      );

      const pageB = (await openPage(browser)).page;
      await pageB.goto(b.server.at());
      const panelB = await signInOnPage(pageB, 'ana@exemplo.com', false);
      await panelB.getByText('2 notas novas').waitFor();
      await eventually(async () => {
        if ((await b.rpc('attachments.getBlob', image.id)) !== null) return true;
        await b.rpc('cloud.syncNow');
        return false;
      }, 'the image on B');
      assert.equal((await b.rpc('attachments.getBlob', image.id)).data, png.toString('base64'));
      const onB = (await b.rpc('exportSync')).notes.map((n) => n.id).sort();
      assert.deepEqual(onB, [withImage.id, plain.id].sort());

      // Edited on B (its automatic sync pushes it); A has it after its next automatic sync.
      await b.rpc('updateNote', plain.id, { body: 'Editada em B' });
      await eventually(async () => (await b.rpc('cloud.syncNow')).sent === 0, 'B to push the edit');
      await a.rpc('cloud.visibility', false); // A's window is left: it syncs at once
      await eventually(
        async () => (await a.rpc('exportSync')).notes.find((n) => n.id === plain.id)?.body === 'Editada em B',
        'the edit on A',
      );

      // Deleted on A: the tombstone reaches B.
      await a.rpc('deleteNote', withImage.id);
      await a.rpc('cloud.syncNow');
      await b.rpc('cloud.visibility', false);
      await eventually(
        async () => (await b.rpc('exportSync')).notes.find((n) => n.id === withImage.id)?.deletedAt !== null,
        'the tombstone on B',
      );

      // A theme chosen on A is applied on B's open page when the preferences change under it.
      await b.rpc('cloud.visibility', true);
      await a.rpc('setPref', 'reading_theme', 'sepia');
      await a.rpc('cloud.syncNow');
      // The listener is in place before B syncs, so the event cannot pass unseen.
      await pageB.evaluate(() => {
        window.prefsChangedSeen = false;
        window.addEventListener('kalamo:prefs-changed', () => (window.prefsChangedSeen = true), { once: true });
      });
      await b.rpc('cloud.visibility', false);
      await eventually(() => pageB.evaluate(() => window.prefsChangedSeen), 'kalamo:prefs-changed on B');
      await eventually(() => pageB.evaluate(() => document.documentElement.getAttribute('data-theme') === 'sepia'), 'the theme on B');
    } finally {
      await a.stop();
      await b.stop();
    }
  });
});

describe('sync through a file', { skip }, () => {
  test('export from one device, import into a fresh one, import again', async () => {
    const a = await device();
    const c = await device();
    try {
      await a.rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: 'Levada no arquivo' });
      await a.rpc('setMark', { book: 43, chapter: 3, verse: 16 }, 'highlight', 'yellow');
      // A deleted note travels in the file but is counted on neither side.
      const gone = await a.rpc('createNote', { book: 43, chapter: 3, verseStart: 17, body: 'Apagada' });
      await a.rpc('deleteNote', gone.id);
      const pageA = (await openPage(browser)).page;
      await pageA.goto(a.server.at());
      const panelA = pageA.getByRole('region', { name: 'Sincronizar por arquivo' });
      const [download] = await Promise.all([pageA.waitForEvent('download'), panelA.getByRole('button', { name: 'Exportar' }).click()]);
      assert.equal(download.suggestedFilename(), 'kalamo-sincronizacao.json');
      await panelA.getByText('1 anotação e 1 marca exportadas.').waitFor();
      const file = path.join(work, 'kalamo-sincronizacao.json');
      await download.saveAs(file);

      const pageC = (await openPage(browser)).page;
      await pageC.goto(c.server.at());
      const panelC = pageC.getByRole('region', { name: 'Sincronizar por arquivo' });
      await panelC.getByLabel('Escolher o arquivo de sincronização').setInputFiles(file);
      await panelC.getByText('1 nota nova, 1 marca.').waitFor();
      await panelC.getByLabel('Escolher o arquivo de sincronização').setInputFiles(file);
      await panelC.getByText('Nada novo: este aparelho já estava em dia.').waitFor();
      assert.deepEqual(
        (await c.rpc('exportSync')).notes.filter((n) => n.deletedAt === null).map((n) => n.body),
        ['Levada no arquivo'],
      );
    } finally {
      await a.stop();
      await c.stop();
    }
  });
});

describe('the pack panel', { skip }, () => {
  test('downloads a Bible with its progress, shows it in the reader and removes it', async () => {
    const offered = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-offered-'));
    fs.copyFileSync(path.join(packs, 'kjv.db'), path.join(offered, 'kjv.db'));
    const withPacks = await startSyncServer(fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-packs-server-')), { packs: offered });
    const before = process.env.KALAMO_SYNC_SERVER;
    process.env.KALAMO_SYNC_SERVER = withPacks.address;
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
    fs.mkdirSync(path.join(dataDir, 'packs'));
    fs.copyFileSync(path.join(packs, 'livre.db'), path.join(dataDir, 'packs', 'livre.db'));
    const server = await startServer({ dataDir });
    process.env.KALAMO_SYNC_SERVER = before;
    try {
      await server.call('device.set', 'kalamo.onboarding-done', '1');
      const { page } = await openPage(browser, { width: 1440, height: 900 });
      await page.goto(server.at('ref=Jo%C3%A3o+3&v=livre'));
      await page.evaluate(() => {
        window.progressSeen = [];
        window.addEventListener('kalamo:pack-progress', (e) => window.progressSeen.push(e.detail));
      });
      await page.getByRole('button', { name: 'Baixar para ler offline' }).click();
      const dialog = page.getByRole('dialog', { name: 'Baixar para ler offline' });
      const row = dialog.locator('.pack-row', { hasText: /King James|KJV/i });
      await row.getByRole('button', { name: /^Baixar / }).click();
      await row.getByRole('button', { name: /^Remover .* do aparelho$/ }).waitFor({ timeout: 60000 });
      const seen = await page.evaluate(() => window.progressSeen);
      assert.ok(seen.length > 0, 'no progress event');
      const last = seen.at(-1);
      assert.equal(last.id, 'kjv');
      assert.equal(last.received, last.total);
      assert.ok((await server.call('packs.installed')).value.some((p) => p.id === 'kjv'));

      await page.keyboard.press('Escape');
      // English versions sit in the closed "Inglês" group of the library: present, not shown.
      await page.getByRole('region', { name: 'Versões' }).locator('button.lib-version', { hasText: 'KJV' }).waitFor({ state: 'attached' });

      await page.getByRole('button', { name: 'Baixar para ler offline' }).click();
      await row.getByRole('button', { name: /^Remover / }).click();
      await row.getByRole('button', { name: /^Baixar / }).waitFor();
      assert.ok(!(await server.call('packs.installed')).value.some((p) => p.id === 'kjv'));
    } finally {
      await server.stop();
      await withPacks.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
      fs.rmSync(offered, { recursive: true, force: true });
    }
  });

  test('a pack deleted from the folder by hand leaves the versions without a restart', async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
    fs.mkdirSync(path.join(dataDir, 'packs'));
    for (const id of ['livre', 'kjv']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(dataDir, 'packs', `${id}.db`));
    const server = await startServer({ dataDir });
    try {
      await server.call('device.set', 'kalamo.onboarding-done', '1');
      const { page } = await openPage(browser, { width: 1440, height: 900 });
      const kjv = () => page.getByRole('region', { name: 'Versões' }).locator('button.lib-version', { hasText: 'KJV' });
      await page.goto(server.at('ref=Jo%C3%A3o+3&v=livre'));
      await kjv().waitFor({ state: 'attached' });
      fs.rmSync(path.join(dataDir, 'packs', 'kjv.db'));
      await page.reload();
      await page
        .getByRole('region', { name: 'Versões' })
        .locator('button.lib-version', { hasText: 'Livre' })
        .waitFor({ state: 'attached' });
      assert.equal(await kjv().count(), 0);
      assert.deepEqual(
        (await server.value('packs.installed')).map((p) => p.id),
        ['livre'],
      );
    } finally {
      await server.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });

  test('a pack shipped with the program shows "sempre offline" instead of a removal', async () => {
    const offered = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-offered-'));
    for (const id of ['livre', 'kjv']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(offered, `${id}.db`));
    const withPacks = await startSyncServer(fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-packs-server-')), { packs: offered });
    // A copy of the program with the Bíblia Livre beside it, as the package lays it out.
    const program = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-program-'));
    fs.mkdirSync(path.join(program, 'resources', 'packs'), { recursive: true });
    fs.copyFileSync(KALAMO, path.join(program, 'kalamo'));
    fs.chmodSync(path.join(program, 'kalamo'), 0o755);
    fs.copyFileSync(path.join(packs, 'livre.db'), path.join(program, 'resources', 'packs', 'livre.db'));
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
    fs.mkdirSync(path.join(dataDir, 'packs'));
    fs.copyFileSync(path.join(packs, 'livre.db'), path.join(dataDir, 'packs', 'livre.db'));
    const server = await startServer({ dataDir, bin: path.join(program, 'kalamo'), env: { KALAMO_SYNC_SERVER: withPacks.address } });
    try {
      const installed = await server.value('packs.installed');
      assert.deepEqual(
        installed.map((p) => [p.id, p.bundled]),
        [['livre', true]],
      );
      await server.call('device.set', 'kalamo.onboarding-done', '1');
      const { page } = await openPage(browser, { width: 1440, height: 900 });
      await page.goto(server.at('ref=Jo%C3%A3o+3&v=livre'));
      await page.getByRole('button', { name: 'Baixar para ler offline' }).click();
      const dialog = page.getByRole('dialog', { name: 'Baixar para ler offline' });
      const livre = dialog.locator('.pack-row', { hasText: /Livre/ });
      assert.equal((await livre.locator('.pack-offline').innerText()).trim(), '✓ sempre offline');
      assert.equal(await livre.getByRole('button').count(), 0);
      await dialog
        .locator('.pack-row', { hasText: /King James|KJV/i })
        .getByRole('button', { name: /^Baixar / })
        .waitFor();
    } finally {
      await server.stop();
      await withPacks.stop();
      for (const dir of [dataDir, offered, program]) fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

// A returning user on a new device with nothing installed: the account and the sync file come
// first, then the packs the other devices use, in one tap.
describe('a new device without a Bible', { skip }, () => {
  let offered;
  let withPacks;
  before(async () => {
    if (skip) return;
    offered = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-offered-'));
    for (const id of ['livre', 'kjv']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(offered, `${id}.db`));
    withPacks = await startSyncServer(fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-packs-server-')), { packs: offered });
  });
  after(async () => {
    await withPacks?.stop();
    if (offered) fs.rmSync(offered, { recursive: true, force: true });
  });

  // A device with every content pack, whose account (or file) then lists them.
  async function oldDevice() {
    const dataDir = dataDirWithPacks(packs);
    const server = await startServer({ dataDir, env: { KALAMO_SYNC_SERVER: withPacks.address } });
    await server.value('createNote', { book: 43, chapter: 3, verseStart: 16, body: 'Escrita no outro aparelho' });
    await server.value('packs.forAccount');
    return { server, dataDir };
  }
  async function newDevice() {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
    const server = await startServer({ dataDir, env: { KALAMO_SYNC_SERVER: withPacks.address } });
    await server.value('device.set', 'kalamo.onboarding-done', '1');
    const { page } = await openPage(browser, { width: 1440, height: 900 });
    await page.goto(server.at());
    await page.getByRole('heading', { name: 'Baixe uma Bíblia para começar' }).waitFor();
    assert.equal(await page.getByText('Copie os pacotes').count(), 0);
    return { server, dataDir, page };
  }
  async function takeTheOffer(page, server) {
    const offer = page.getByRole('region', { name: 'Pacotes dos seus outros aparelhos' });
    // What the account uses and the server offers: the two Bibles, not the packs it lacks.
    const take = offer.getByRole('button', { name: /^Baixar os 2/ });
    await take.waitFor();
    assert.equal(await offer.locator('.pack-row').count(), 2);
    await take.click();
    // The home page with a Bible: its reading card ("Comece a ler" until something is read here).
    await page.getByRole('button', { name: /Continue lendo|Comece a ler/ }).waitFor({ timeout: 60000 });
    assert.deepEqual((await server.value('packs.installed')).map((p) => p.id).sort(), ['kjv', 'livre']);
    await page.getByRole('complementary', { name: 'Notas e sermões recentes' }).getByText('Escrita no outro aparelho').waitFor();
  }

  test('signs in on the home page, gets the notes and downloads the account’s packs', async () => {
    const old = await oldDevice();
    await old.server.value('cloud.signIn', { email: 'nova@exemplo.com', password: 'senha-forte-1', create: true });
    await old.server.value('cloud.syncNow');
    const fresh = await newDevice();
    try {
      const panel = await signInOnPage(fresh.page, 'nova@exemplo.com', false);
      await panel.getByText('1 nota nova').waitFor();
      await takeTheOffer(fresh.page, fresh.server);
    } finally {
      for (const d of [old, fresh]) {
        await d.server.stop();
        fs.rmSync(d.dataDir, { recursive: true, force: true });
      }
    }
  });

  test('imports a sync file and downloads the packs it names', async () => {
    const old = await oldDevice();
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-file-')), 'kalamo-sincronizacao.json');
    fs.writeFileSync(file, JSON.stringify(await old.server.value('exportSync')));
    const fresh = await newDevice();
    try {
      const panel = fresh.page.getByRole('region', { name: 'Sincronizar por arquivo' });
      await panel.getByLabel('Escolher o arquivo de sincronização').setInputFiles(file);
      await panel.getByText(/^1 nota nova/).waitFor();
      await takeTheOffer(fresh.page, fresh.server);
    } finally {
      for (const d of [old, fresh]) {
        await d.server.stop();
        fs.rmSync(d.dataDir, { recursive: true, force: true });
      }
      fs.rmSync(path.dirname(file), { recursive: true, force: true });
    }
  });
});

describe('the devices of an account', { skip }, () => {
  test('are named after their computer and renamed from the profile', async () => {
    const a = await device();
    const b = await device();
    try {
      await a.rpc('cloud.signIn', { email: 'aparelhos@exemplo.com', password: 'senha-forte-1', create: true });
      await b.rpc('cloud.signIn', { email: 'aparelhos@exemplo.com', password: 'senha-forte-1', create: false });
      const host = os.hostname().split('.')[0];
      const { page } = await openPage(browser);
      await page.goto(a.server.at());
      await page
        .getByRole('region', { name: 'Minha conta' })
        .getByRole('button', { name: /Meu perfil/ })
        .click();
      const list = page.getByRole('dialog').getByRole('region', { name: 'Meus aparelhos' });
      const mine = list.locator('.device-row', { hasText: 'Este aparelho' });
      await mine.getByText(host, { exact: true }).waitFor();

      await mine.getByRole('button', { name: `Renomear ${host}` }).click();
      // The form takes the row's place (and its "Este aparelho" line).
      const field = list.getByLabel('Nome do aparelho');
      assert.equal(await field.inputValue(), host);
      await field.fill('   ');
      assert.equal(await list.getByRole('button', { name: 'Salvar' }).isDisabled(), true);
      await field.fill('Notebook da sala');
      await field.press('Enter');
      await page.getByRole('dialog').getByText('Aparelho renomeado.').waitFor();
      await mine.getByText('Notebook da sala', { exact: true }).waitFor();
      const seenFromB = (await b.rpc('cloud.devices')).map((d) => d.name).sort();
      assert.deepEqual(seenFromB, [host, 'Notebook da sala'].sort());
    } finally {
      await a.stop();
      await b.stop();
    }
  });
});
