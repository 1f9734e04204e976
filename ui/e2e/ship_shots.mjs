// Pictures of the update banner and panel, the daily reminder card, the profile sheet with its
// administration section and a photo, and the pack panel during and after a download, light and
// dark, wide and narrow. The release feed and a slowed-down pack server run here on 127.0.0.1.
// Not a test; it checks nothing.
//
//   node ui/e2e/ship_shots.mjs [folder] [updates|profile|packs]   (default build/shots and every
//   part; environment as for the e2e suite)
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, SHOT_SIZES, startServer } from './harness.mjs';
import { SERVER_BIN, startSyncServer } from './sync_server.mjs';

const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots'));
fs.mkdirSync(dir, { recursive: true });
const packs = contentPacks();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-ship-shots-'));
const only = process.argv[3];
const run = (command, args, options = {}) => {
  const r = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (r.status !== 0) throw new Error(`${command}: ${r.stderr}`);
  return r.stdout;
};

async function shoot(page, name, locator) {
  await page.evaluate(async () => {
    await document.fonts.ready;
  });
  const file = path.join(dir, `${name}.png`);
  if (locator) await locator.screenshot({ path: file, animations: 'disabled' });
  else await page.screenshot({ path: file, animations: 'disabled' });
  console.log(file);
}

// A signed release 0.6.0, served slowly so the download can be seen.
run('minisign', ['-G', '-W', '-p', path.join(work, 'k.pub'), '-s', path.join(work, 'k.key')]);
const bundleDir = path.join(work, 'bundle');
fs.mkdirSync(bundleDir);
fs.writeFileSync(path.join(bundleDir, 'kalamo-desktop'), '#!/bin/sh\necho 0.6.0\n', { mode: 0o755 });
fs.writeFileSync(path.join(bundleDir, 'filler.bin'), crypto.randomBytes(6 * 1024 * 1024));
run('zip', ['-qr', path.join(work, 'b.zip'), '.'], { cwd: bundleDir });
run('minisign', [
  '-S',
  '-s',
  path.join(work, 'k.key'),
  '-m',
  path.join(work, 'b.zip'),
  '-x',
  path.join(work, 'b.sig'),
  '-t',
  'Kalamo 0.6.0',
]);
const bundle = fs.readFileSync(path.join(work, 'b.zip'));
const feed = http.createServer(async (req, res) => {
  if (req.url === '/b.zip') {
    res.writeHead(200, { 'Content-Length': bundle.length });
    for (let at = 0; at < bundle.length; at += 64 * 1024) {
      res.write(bundle.subarray(at, at + 64 * 1024));
      await new Promise((r) => setTimeout(r, 60));
    }
    return res.end();
  }
  const { port } = feed.address();
  res.writeHead(200).end(
    JSON.stringify({
      version: '0.6.0',
      notes: 'Leitor mais rápido ao virar o capítulo.\nLembrete diário de leitura.\nManuais (man) para os quatro programas.',
      pub_date: '2026-12-20T10:00:00Z',
      platforms: {
        'linux-x86_64': { url: `http://127.0.0.1:${port}/b.zip`, signature: fs.readFileSync(path.join(work, 'b.sig')).toString('base64') },
      },
    }),
  );
});
await new Promise((r) => feed.listen(0, '127.0.0.1', r));
const updateEnv = (root) => ({
  KALAMO_UPDATE_FEED: `http://127.0.0.1:${feed.address().port}/feed.json`,
  KALAMO_UPDATE_PUBKEY: fs.readFileSync(path.join(work, 'k.pub'), 'utf8'),
  ...(root ? { KALAMO_UPDATE_ROOT: root } : {}),
});
function userInstall() {
  const root = fs.mkdtempSync(path.join(work, 'install-'));
  fs.mkdirSync(path.join(root, 'versions', '0.5.1'), { recursive: true });
  fs.writeFileSync(path.join(root, 'versions', '0.5.1', 'kalamo-desktop'), '#!/bin/sh\necho 0.5.1\n', { mode: 0o755 });
  fs.symlinkSync(path.join('versions', '0.5.1'), path.join(root, 'current'));
  fs.writeFileSync(path.join(root, 'kalamo-desktop'), '#!/bin/sh\nexec "$(dirname "$0")/current/kalamo-desktop"\n', { mode: 0o755 });
  return root;
}

// kalamo-server with packs to offer, behind a proxy that slows the pack files down.
const offered = path.join(work, 'offered');
fs.mkdirSync(offered);
for (const id of ['kjv', 'tischendorf']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(offered, `${id}.db`));
const sync = await startSyncServer(work, { packs: offered });
const upstream = new URL(sync.address);
const proxy = http.createServer((req, res) => {
  const forward = http.request(
    { host: upstream.hostname, port: upstream.port, path: req.url, method: req.method, headers: req.headers },
    (up) => {
      res.writeHead(up.statusCode, up.headers);
      if (!req.url.startsWith('/v1/packs/')) return up.pipe(res);
      up.on('data', (chunk) => {
        up.pause();
        res.write(chunk, () => setTimeout(() => up.resume(), 25));
      });
      up.on('end', () => res.end());
    },
  );
  req.pipe(forward);
});
await new Promise((r) => proxy.listen(0, '127.0.0.1', r));
const syncAddress = `http://127.0.0.1:${proxy.address().port}`;

const browser = await launchBrowser();
const servers = [];
async function kalamo({ env = {}, withPacks = true } = {}) {
  const dataDir = withPacks ? dataDirWithPacks(packs) : fs.mkdtempSync(path.join(work, 'bare-'));
  const server = await startServer({ dataDir, env: { KALAMO_SYNC_SERVER: syncAddress, ...env } });
  servers.push({ server, dataDir });
  await server.value('device.set', 'kalamo.onboarding-done', '1');
  return server;
}
async function themed(server, size, colorScheme) {
  await server.value('setPref', 'reading_theme', colorScheme);
  await server.value('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme: colorScheme }));
  return openPage(browser, { ...SHOT_SIZES[size], colorScheme });
}

try {
  for (const size of only && only !== 'updates' ? [] : Object.keys(SHOT_SIZES))
    for (const colorScheme of ['light', 'dark']) {
      const tag = `${size}-${colorScheme}`;

      // The banner with its notes open, then downloading; the panel with the release found.
      const user = await kalamo({ env: updateEnv(userInstall()) });
      let { page, context } = await themed(user, size, colorScheme);
      await page.goto(user.url);
      const banner = page.getByRole('region', { name: 'Atualização do Kalamo' });
      await banner.waitFor({ timeout: 20000 });
      await banner.getByRole('button', { name: 'Ver novidades' }).click();
      await shoot(page, `update-banner-${tag}`);
      const panel = page.getByRole('region', { name: 'Atualizações' });
      await panel.getByRole('button', { name: 'Verificar atualizações' }).click();
      await panel.getByText('Nova versão disponível').waitFor();
      await panel.scrollIntoViewIfNeeded();
      await shoot(page, `update-panel-${tag}`);
      await page.evaluate(() => window.scrollTo(0, 0));
      await banner.getByRole('button', { name: 'Atualizar agora' }).click();
      await page.waitForFunction(() => /\d+%/.test(document.querySelector('.update-banner [role=status]')?.textContent ?? ''));
      await page.waitForTimeout(1200);
      await shoot(page, `update-downloading-${tag}`, size === 'wide' ? banner : undefined);
      await context.close();

      // A system install: the panel names the package manager.
      const system = await kalamo({ env: updateEnv() });
      ({ page, context } = await themed(system, size, colorScheme));
      await system.value('device.set', 'kalamo:update:last-check', String(Date.now()));
      await page.goto(system.url);
      const systemPanel = page.getByRole('region', { name: 'Atualizações' });
      await systemPanel.getByRole('button', { name: 'Verificar atualizações' }).click();
      await systemPanel.getByText('gerenciador de pacotes').waitFor();
      await shoot(page, `update-panel-system-${tag}`, systemPanel);

      // The reminder card under the plan list, switched on at 21:30.
      await system.value('reminder.save', { enabled: true, time: '21:30' });
      await page.goto(system.at('tab=planos'));
      const reminder = page.getByRole('region', { name: 'Lembrete diário' });
      await reminder.waitFor();
      await reminder.scrollIntoViewIfNeeded();
      await shoot(page, `reminder-plans-${tag}`);
      await context.close();
    }

  // The profile sheet of an administrator with a photo, and its reminder control.
  for (const [size, colorScheme] of only && only !== 'profile'
    ? []
    : [
        ['wide', 'light'],
        ['narrow', 'dark'],
      ]) {
    const tag = `${size}-${colorScheme}`;
    const device = await kalamo();
    const { page, context } = await themed(device, size, colorScheme);
    const email = `admin-${tag}@exemplo.com`;
    await device.value('cloud.signIn', { email, password: 'senha-forte-1', name: 'Ana Paula Souza', create: true });
    run(SERVER_BIN, ['admin', 'grant', email, '--database', `sqlite:${path.join(work, 'server.db')}`]);
    await device.value('cloud.signIn', { email: `joao-${tag}@exemplo.com`, password: 'senha-forte-1', name: 'João Batista', create: true });
    await device.value('cloud.signOut');
    await device.value('cloud.signIn', { email, password: 'senha-forte-1', create: false });
    // A photo: a small drawing made in the page, sent as the profile sheet sends one.
    await page.goto(device.url);
    const photo = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = c.height = 256;
      const g = c.getContext('2d');
      const grad = g.createLinearGradient(0, 0, 256, 256);
      grad.addColorStop(0, '#c98a4b');
      grad.addColorStop(1, '#5a3a1e');
      g.fillStyle = grad;
      g.fillRect(0, 0, 256, 256);
      g.fillStyle = '#f7e9d2';
      g.beginPath();
      g.arc(128, 100, 52, 0, Math.PI * 2);
      g.fill();
      g.beginPath();
      g.ellipse(128, 250, 95, 80, 0, 0, Math.PI * 2);
      g.fill();
      return c.toDataURL('image/jpeg', 0.88).split(',')[1];
    });
    await device.value('cloud.uploadAvatar', photo);
    await page.reload();
    const account = page.getByRole('region', { name: 'Minha conta' });
    await account.getByRole('button', { name: /Meu perfil/ }).click();
    const sheet = page.getByRole('dialog');
    await sheet.getByRole('region', { name: 'Administração' }).getByText(`joao-${tag}@exemplo.com`).waitFor({ timeout: 10000 });
    await shoot(page, `profile-admin-photo-${tag}`);
    const reminder = sheet.getByRole('region', { name: 'Lembrete diário' });
    await reminder.scrollIntoViewIfNeeded();
    await shoot(page, `profile-reminder-${tag}`);
    await sheet
      .getByRole('region', { name: 'Administração' })
      .scrollIntoViewIfNeeded()
      .catch(() => undefined);
    await shoot(page, `profile-administration-${tag}`);
    await context.close();
  }

  // The pack panel on a device without a Bible during a download; after the install, the reader's
  // "Baixar para ler offline" with the new Bible installed.
  for (const [size, colorScheme] of only && only !== 'packs'
    ? []
    : [
        ['wide', 'light'],
        ['narrow', 'dark'],
      ]) {
    const tag = `${size}-${colorScheme}`;
    const bare = await kalamo({ withPacks: false });
    const { page, context } = await themed(bare, size, colorScheme);
    await page.goto(bare.url);
    const row = page.locator('.pack-row', { hasText: /King James|KJV/i });
    await row.getByRole('button', { name: /^Baixar / }).click();
    await page.waitForFunction(() => /\d,\d de \d+,\d MB/.test(document.querySelector('.pack-progress')?.textContent ?? ''));
    await page.waitForTimeout(1500);
    await row.scrollIntoViewIfNeeded();
    await shoot(page, `packs-downloading-${tag}`);
    await page.locator('.pack-progress').waitFor({ state: 'detached', timeout: 120000 });
    // The reader's library (the "Bíblia" tab when narrow) and its download dialog.
    await page.goto(bare.at('ref=Jo%C3%A3o+3&v=kjv'));
    if (size === 'narrow') await page.getByRole('tab', { name: 'Bíblia' }).click();
    await page.getByRole('button', { name: 'Baixar para ler offline' }).click();
    await page
      .getByRole('dialog', { name: 'Baixar para ler offline' })
      .locator('.pack-row', { hasText: /King James|KJV/i })
      .getByRole('button', { name: /^Remover / })
      .waitFor();
    await shoot(page, `packs-installed-${tag}`);
    await context.close();
  }
} finally {
  await browser.close();
  for (const { server, dataDir } of servers) {
    await server.stop();
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
  proxy.close();
  feed.close();
  await sync.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
