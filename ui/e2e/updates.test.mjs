// Self-update and the daily reminder in a real browser. `kalamo serve` is pointed at a release
// feed served here on 127.0.0.1, with bundles zipped here and signed with Debian's minisign (a key
// pair made for the run), and at a per-user install laid out as the desktop's bundle leaves it.
// The banner and the update panel check, show the release, download it with progress and install
// it: afterwards the install's launcher starts the new version. A tampered bundle, a missing feed
// and a system install each say so; the running version stays. The reminder card on the plans page
// keeps its settings in device storage and asks the browser for permission.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { contentPacks, dataDirWithPacks, eventually, launchBrowser, openPage, serves, startServer } from './harness.mjs';

const minisign = spawnSync('minisign', ['-v']).status === 0;
const skip = !minisign
  ? 'minisign is not installed'
  : !serves('updater.autoCheck')
    ? 'this build has no update methods'
    : contentPacks()
      ? false
      : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

const RUNNING = '0.5.1';
const NEW = '0.6.0';
const BANNER_WAIT = 15000;

function run(command, args, options = {}) {
  const r = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

const program = (version) => `#!/bin/sh\necho ${version}\n`;
const launcherScript = '#!/bin/sh\nhere=$(dirname "$(readlink -f "$0")")\nexec "$here/current/kalamo-desktop" "$@"\n';

// A per-user install running version A, as the desktop's first start leaves it.
function userInstall(dir) {
  const root = path.join(dir, 'app');
  fs.mkdirSync(path.join(root, 'versions', RUNNING), { recursive: true });
  fs.writeFileSync(path.join(root, 'versions', RUNNING, 'kalamo-desktop'), program(RUNNING), { mode: 0o755 });
  fs.symlinkSync(path.join('versions', RUNNING), path.join(root, 'current'));
  fs.writeFileSync(path.join(root, 'kalamo-desktop'), launcherScript, { mode: 0o755 });
  return root;
}
const launch = (root) => run(path.join(root, 'kalamo-desktop'), []);

// The release feed and the bundle over loopback HTTP. The bundle goes out in slices with a pause
// between them, so the page shows the download's progress.
async function feedServer() {
  const files = new Map();
  const server = http.createServer(async (req, res) => {
    const body = files.get(req.url);
    if (body === undefined) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Length': body.length });
    const slice = Math.ceil(body.length / 12);
    for (let at = 0; at < body.length; at += slice) {
      res.write(body.subarray(at, at + slice));
      await new Promise((r) => setTimeout(r, req.url.endsWith('.zip') ? 120 : 0));
    }
    res.end();
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  return { base, files, close: () => new Promise((r) => server.close(r)) };
}

describe('self-update in the browser', { skip }, () => {
  let work;
  let feed;
  let browser;
  let publicKey;
  let bundle;
  let signature;

  // Zips version B (with 300 KB of filler, so the download has a size to report) and signs it.
  function makeBundle(version) {
    const folder = path.join(work, `bundle-${version}`);
    fs.mkdirSync(path.join(folder, 'resources'), { recursive: true });
    fs.writeFileSync(path.join(folder, 'kalamo-desktop'), program(version), { mode: 0o755 });
    fs.writeFileSync(path.join(folder, 'resources', 'filler.bin'), Buffer.alloc(300 * 1024, 7));
    const zip = path.join(work, `kalamo-${version}.zip`);
    run('zip', ['-qr', zip, '.'], { cwd: folder });
    run('minisign', ['-S', '-s', path.join(work, 'a.key'), '-m', zip, '-x', `${zip}.minisig`, '-t', `Kalamo ${version}`]);
    return { bytes: fs.readFileSync(zip), signature: fs.readFileSync(`${zip}.minisig`).toString('base64') };
  }

  function publish(version, { bytes = bundle, sig = signature } = {}) {
    feed.files.set('/bundle.zip', bytes);
    feed.files.set(
      '/feed.json',
      Buffer.from(
        JSON.stringify({
          version,
          notes: '  Leitor mais rápido.\nLembrete diário.\n',
          pub_date: '2026-12-20T10:00:00Z',
          platforms: { 'linux-x86_64': { url: `${feed.base}/bundle.zip`, signature: sig } },
        }),
      ),
    );
  }

  async function kalamo({ root } = {}) {
    const dataDir = dataDirWithPacks(packs);
    const env = { KALAMO_UPDATE_FEED: `${feed.base}/feed.json`, KALAMO_UPDATE_PUBKEY: publicKey };
    if (root) env.KALAMO_UPDATE_ROOT = root;
    const server = await startServer({ dataDir, env });
    await server.value('device.set', 'kalamo.onboarding-done', '1');
    return {
      server,
      rpc: (method, ...args) => server.value(method, ...args),
      async stop() {
        await server.stop();
        fs.rmSync(dataDir, { recursive: true, force: true });
      },
    };
  }

  before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-update-'));
    run('minisign', ['-G', '-W', '-p', path.join(work, 'a.pub'), '-s', path.join(work, 'a.key')]);
    publicKey = fs.readFileSync(path.join(work, 'a.pub'), 'utf8');
    feed = await feedServer();
    ({ bytes: bundle, signature } = makeBundle(NEW));
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await feed?.close();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  test('the banner offers the new version, shows its notes and installs it with progress', async () => {
    publish(NEW);
    const root = userInstall(fs.mkdtempSync(path.join(work, 'user-')));
    const k = await kalamo({ root });
    try {
      const { page, problems } = await openPage(browser, { width: 1440, height: 900 });
      await page.goto(k.server.url);
      const banner = page.getByRole('region', { name: 'Atualização do Kalamo' });
      await banner.waitFor({ timeout: BANNER_WAIT });
      assert.equal((await banner.locator('p').first().innerText()).trim(), `Nova versão do Kalamo: ${NEW} · publicada em 20/12/2026`);
      // The automatic check was recorded, with the release it found.
      assert.ok(Number(await k.rpc('device.get', 'kalamo:update:last-check')) > Date.now() - 60000);
      assert.equal(JSON.parse(await k.rpc('device.get', 'kalamo:update:found')).version, NEW);

      await banner.getByRole('button', { name: 'Ver novidades' }).click();
      assert.equal(await banner.locator('.update-notes').innerText(), 'Leitor mais rápido.\nLembrete diário.');
      await banner.getByRole('button', { name: 'Ocultar novidades' }).click();
      assert.equal(await banner.locator('.update-notes').count(), 0);

      await banner.getByRole('button', { name: 'Atualizar agora' }).click();
      const status = banner.getByRole('status');
      await page.waitForFunction(() =>
        /\d+% \(\d+ KB de \d+ KB\)$/.test(document.querySelector('.update-banner [role=status]')?.textContent ?? ''),
      );
      assert.match(
        await status.innerText(),
        new RegExp(`^Baixando a versão ${NEW}… \\d+% \\(\\d+ KB de ${Math.round(bundle.length / 1024)} KB\\)$`),
      );
      assert.ok(await banner.getByRole('progressbar', { name: 'Progresso da atualização' }).getAttribute('aria-valuenow'));
      await page.waitForFunction(
        (v) =>
          document.querySelector('.update-banner [role=status]')?.textContent ===
          `Instalando a versão ${v}… o Kalamo vai reiniciar sozinho.`,
        NEW,
      );
      // Installing pulses the bar instead of showing a fraction.
      assert.equal(await banner.getByRole('progressbar').getAttribute('aria-valuenow'), null);

      assert.equal(launch(root), `${NEW}\n`);
      assert.ok(fs.existsSync(path.join(root, 'versions', RUNNING, 'kalamo-desktop')), 'the old version stays beside the new one');
      assert.deepEqual(problems, []);
    } finally {
      await k.stop();
    }
  });

  test('a tampered bundle and a missing feed are refused with their messages and the running version stays', async () => {
    const flipped = Buffer.from(bundle);
    flipped[Math.floor(flipped.length / 2)] ^= 0x01;
    publish(NEW, { bytes: flipped });
    const root = userInstall(fs.mkdtempSync(path.join(work, 'user-')));
    const k = await kalamo({ root });
    try {
      // Checked a moment ago: the banner stays out of the way.
      await k.rpc('device.set', 'kalamo:update:last-check', String(Date.now()));
      const { page, problems } = await openPage(browser, { width: 390, height: 844 });
      await page.goto(k.server.url);
      const panel = page.getByRole('region', { name: 'Atualizações' });
      await panel.scrollIntoViewIfNeeded();
      assert.equal(await panel.locator('p').first().innerText(), `Versão ${RUNNING}`);
      await panel.getByRole('button', { name: 'Verificar atualizações' }).click();
      await panel.getByText(`Nova versão disponível: ${NEW} · publicada em 20/12/2026`).waitFor();
      assert.equal(await panel.locator('.update-notes').innerText(), 'Leitor mais rápido.\nLembrete diário.');

      await panel.getByRole('button', { name: 'Atualizar agora' }).click();
      await panel
        .getByRole('alert')
        .filter({ hasText: 'A assinatura da atualização não confere. Por segurança, ela foi recusada e nada foi instalado.' })
        .waitFor();
      await panel.getByRole('button', { name: 'Tentar de novo' }).waitFor();
      assert.equal(launch(root), `${RUNNING}\n`);
      assert.ok(!fs.existsSync(path.join(root, 'versions', NEW)), 'nothing of the tampered bundle is unpacked');

      feed.files.delete('/feed.json');
      await panel.getByRole('button', { name: 'Verificar atualizações' }).click();
      await panel.getByRole('alert').filter({ hasText: 'O servidor de atualizações ainda não tem uma versão publicada.' }).waitFor();
      assert.equal(launch(root), `${RUNNING}\n`);
      assert.deepEqual(problems, []);
    } finally {
      await k.stop();
    }
  });

  test('the six-hour rule, "Depois" and a stored release the running version has caught up with', async () => {
    publish(NEW);
    const k = await kalamo({ root: userInstall(fs.mkdtempSync(path.join(work, 'user-'))) });
    try {
      const hour = 60 * 60 * 1000;
      assert.equal((await k.rpc('updater.autoCheck')).version, NEW);
      // A newer release published since is not looked for until six hours have passed.
      publish('0.7.0');
      await k.rpc('device.set', 'kalamo:update:last-check', String(Date.now() - 6 * hour + 60000));
      assert.equal((await k.rpc('updater.autoCheck')).version, NEW);
      await k.rpc('device.set', 'kalamo:update:last-check', String(Date.now() - 6 * hour));
      assert.equal((await k.rpc('updater.autoCheck')).version, '0.7.0');

      // "Depois" hides this version for the rest of the day; the banner goes at once.
      const { page } = await openPage(browser, { width: 1440, height: 900, colorScheme: 'dark' });
      await page.goto(k.server.url);
      const banner = page.getByRole('region', { name: 'Atualização do Kalamo' });
      await banner.waitFor({ timeout: BANNER_WAIT });
      await banner.getByRole('button', { name: 'Depois' }).click();
      await banner.waitFor({ state: 'detached' });
      const snooze = JSON.parse(await k.rpc('device.get', 'kalamo:update:snooze'));
      assert.equal(snooze.version, '0.7.0');
      const midnight = new Date();
      midnight.setHours(24, 0, 0, 0);
      assert.equal(snooze.until, midnight.getTime());
      assert.equal(await k.rpc('updater.autoCheck'), null);

      // A stored release no newer than the running version is dropped, not shown.
      await k.rpc('device.set', 'kalamo:update:last-check', String(Date.now()));
      await k.rpc('device.set', 'kalamo:update:found', JSON.stringify({ version: RUNNING, notes: '', date: null }));
      assert.equal(await k.rpc('updater.autoCheck'), null);
      assert.equal(await k.rpc('device.get', 'kalamo:update:found'), null);
    } finally {
      await k.stop();
    }
  });

  test('a system install points to the package manager instead of installing', async () => {
    publish(NEW);
    const k = await kalamo();
    try {
      await k.rpc('device.set', 'kalamo:update:last-check', String(Date.now()));
      const { page } = await openPage(browser, { width: 1440, height: 900 });
      await page.goto(k.server.url);
      const panel = page.getByRole('region', { name: 'Atualizações' });
      await panel.getByRole('button', { name: 'Verificar atualizações' }).click();
      await panel.getByText(`Nova versão disponível: ${NEW}`).waitFor();
      await panel.getByText('Este Kalamo foi instalado pelo sistema: as atualizações chegam pelo gerenciador de pacotes.').waitFor();
      assert.equal(await panel.getByRole('button', { name: 'Atualizar agora' }).count(), 0);
      await assert.rejects(k.rpc('updater.install'), /instalado pelo sistema/);
    } finally {
      await k.stop();
    }
  });
});

describe('the daily reminder card', { skip }, () => {
  let k;
  let browser;
  before(async () => {
    const dataDir = dataDirWithPacks(packs);
    const server = await startServer({ dataDir });
    k = { server, dataDir, rpc: (method, ...args) => server.value(method, ...args) };
    await k.rpc('device.set', 'kalamo.onboarding-done', '1');
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await k?.server.stop();
    if (k) fs.rmSync(k.dataDir, { recursive: true, force: true });
  });

  async function card(permission) {
    await k.rpc('device.remove', 'kalamo.reminder');
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    if (permission) await context.grantPermissions(['notifications'], { origin: k.server.origin });
    await page.goto(k.server.at('tab=planos'));
    const section = page.getByRole('region', { name: 'Lembrete diário' });
    // The card's controls wait, disabled, for the stored settings.
    await page.waitForFunction(() => document.querySelector('.reminder-card input[type=time]')?.disabled === false);
    return { page, section, problems };
  }
  const stored = async () => JSON.parse((await k.rpc('device.get', 'kalamo.reminder')) ?? 'null');

  test('turning it on and choosing a time store the whole settings each time', async () => {
    const { section, problems } = await card(true);
    const box = section.getByRole('checkbox', { name: 'Lembrar de ler todos os dias' });
    const time = section.getByLabel('Às');
    assert.equal(await box.isChecked(), false);
    assert.equal(await time.inputValue(), '07:00');

    await box.check();
    await section.page().waitForFunction(() => document.querySelector('.reminder-card input[type=checkbox]')?.checked);
    await eventually(async () => assert.deepEqual(await stored(), { enabled: true, time: '07:00' }));
    await time.fill('21:30');
    await eventually(async () => assert.deepEqual(await stored(), { enabled: true, time: '21:30' }));
    await box.uncheck();
    await eventually(async () => assert.deepEqual(await stored(), { enabled: false, time: '21:30' }));

    await section.getByRole('button', { name: 'Testar agora' }).click();
    await section.page().waitForTimeout(500);
    assert.equal(await section.getByRole('alert').count(), 0);
    assert.deepEqual(problems, []);
  });

  test('a refused permission leaves the reminder off and says so', async () => {
    const { section } = await card(false);
    const box = section.getByRole('checkbox', { name: 'Lembrar de ler todos os dias' });
    await box.click();
    await section
      .getByRole('alert')
      .filter({ hasText: 'O sistema não permitiu notificações para o Kalamo. Libere nas configurações de notificações do navegador.' })
      .waitFor();
    assert.equal(await box.isChecked(), false);
    assert.equal(await stored(), null);

    await section.getByRole('button', { name: 'Testar agora' }).click();
    await section
      .getByRole('alert')
      .filter({ hasText: /^O sistema não permitiu notificações para o Kalamo\.$/ })
      .waitFor();
  });

  test('the core reads a damaged stored value as the default and keeps a time not in HH:MM out', async () => {
    await k.rpc('device.set', 'kalamo.reminder', '{"enabled":"sim","time":"7h"}');
    assert.deepEqual(await k.rpc('reminder.settings'), { enabled: false, time: '07:00' });
    assert.deepEqual(await k.rpc('reminder.save', { enabled: true, time: '24:10' }), { enabled: true, time: '07:00' });
    assert.deepEqual(await k.rpc('reminder.save', { time: '06:45' }), { enabled: true, time: '06:45' });
    assert.deepEqual(await stored(), { enabled: true, time: '06:45' });
    await assert.rejects(k.rpc('reminder.save', { enabled: 'sim' }), /verdadeiro ou falso/);
  });
});
