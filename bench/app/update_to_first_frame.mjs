// From "Atualizar agora" to the new version's first painted frame, with a local release feed.
//
// What is measured, per run:
//   1. install: in the real Chromium against `kalamo serve` (pointed at the feed and at a per-user
//      install, as the desktop program is), the click on the banner's "Atualizar agora" until the
//      install's `current` link names the new version — download from 127.0.0.1, minisign check,
//      unpack into a new version folder and the switch;
//   2. first frame: the install's launcher started as the desktop program's restart starts it, with
//      --self-test offscreen on the user's existing data folder, until its first contentful paint,
//      counted from the start of the process (the self-test's own figure);
//   3. the sum. Not included: the old window quitting, which on the desktop runs after the new
//      process has been started.
// The bundle is the desktop program built here with the Bíblia Livre and the WEB beside it (as the
// package lays them out), zipped and signed with minisign. Prints one line per run, then medians.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo node bench/app/update_to_first_frame.mjs [runs]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { contentPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const root = path.resolve(import.meta.dirname, '../..');
const desktop = process.env.KALAMO_DESKTOP_BIN ?? path.join(root, 'build/src/app/kalamo-desktop');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-update-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
function run(command, args, options = {}) {
  const r = spawnSync(command, args, {
    encoding: 'utf8',
    maxBuffer: 1 << 24,
    ...options,
  });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

// The program folder of one version.
const packs = contentPacks();
const folder = path.join(work, 'program');
fs.mkdirSync(path.join(folder, 'resources', 'packs'), { recursive: true });
fs.copyFileSync(desktop, path.join(folder, 'kalamo-desktop'));
fs.chmodSync(path.join(folder, 'kalamo-desktop'), 0o755);
for (const id of ['livre', 'web']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(folder, 'resources', 'packs', `${id}.db`));
const zip = path.join(work, 'bundle.zip');
run('zip', ['-qr', zip, '.'], { cwd: folder });
run('minisign', ['-G', '-W', '-p', path.join(work, 'k.pub'), '-s', path.join(work, 'k.key')]);
run('minisign', ['-S', '-s', path.join(work, 'k.key'), '-m', zip, '-x', `${zip}.minisig`, '-t', 'Kalamo 0.6.0']);
const bundle = fs.readFileSync(zip);
const signature = fs.readFileSync(`${zip}.minisig`).toString('base64');
console.log(`bundle: ${(bundle.length / 1024 / 1024).toFixed(1)} MiB`);

const feed = http.createServer((req, res) => {
  if (req.url === '/bundle.zip') return res.writeHead(200, { 'Content-Length': bundle.length }).end(bundle);
  if (req.url !== '/feed.json') return res.writeHead(404).end();
  const { port } = feed.address();
  res.writeHead(200).end(
    JSON.stringify({
      version: '0.6.0',
      notes: '',
      pub_date: '2026-12-20T10:00:00Z',
      platforms: {
        'linux-x86_64': {
          url: `http://127.0.0.1:${port}/bundle.zip`,
          signature,
        },
      },
    }),
  );
});
await new Promise((r) => feed.listen(0, '127.0.0.1', r));
const feedUrl = `http://127.0.0.1:${feed.address().port}/feed.json`;

const browser = await launchBrowser();
const rows = [];
try {
  for (let r = 0; r < runs; r++) {
    // A per-user install running version A, and its data folder.
    const install = path.join(work, `install-${r}`);
    fs.mkdirSync(path.join(install, 'versions'), { recursive: true });
    fs.cpSync(folder, path.join(install, 'versions', '0.5.1'), {
      recursive: true,
    });
    fs.symlinkSync(path.join('versions', '0.5.1'), path.join(install, 'current'));
    fs.writeFileSync(
      path.join(install, 'kalamo-desktop'),
      '#!/bin/sh\nhere=$(dirname "$(readlink -f "$0")")\nexec "$here/current/kalamo-desktop" "$@"\n',
      { mode: 0o755 },
    );
    const dataDir = path.join(work, `data-${r}`);
    fs.mkdirSync(path.join(dataDir, 'packs'), { recursive: true });
    for (const id of ['livre', 'web']) fs.copyFileSync(path.join(packs, `${id}.db`), path.join(dataDir, 'packs', `${id}.db`));

    const server = await startServer({
      dataDir,
      env: {
        KALAMO_UPDATE_FEED: feedUrl,
        KALAMO_UPDATE_PUBKEY: fs.readFileSync(path.join(work, 'k.pub'), 'utf8'),
        KALAMO_UPDATE_ROOT: install,
      },
    });
    let installMs;
    try {
      await server.value('device.set', 'kalamo.onboarding-done', '1');
      const { page, context } = await openPage(browser, {
        width: 1440,
        height: 900,
      });
      await page.goto(server.url);
      const button = page.getByRole('region', { name: 'Atualização do Kalamo' }).getByRole('button', { name: 'Atualizar agora' });
      await button.waitFor({ timeout: 20000 });
      const current = () => fs.readlinkSync(path.join(install, 'current'));
      const start = process.hrtime.bigint();
      await button.click();
      while (current() !== path.join('versions', '0.6.0')) await new Promise((res) => setTimeout(res, 2));
      installMs = Number(process.hrtime.bigint() - start) / 1e6;
      await context.close();
    } finally {
      await server.stop();
    }

    const out = run(path.join(install, 'kalamo-desktop'), ['--self-test', '--data-dir', dataDir], {
      env: {
        ...process.env,
        QT_QPA_PLATFORM: 'offscreen',
        QTWEBENGINE_DISABLE_SANDBOX: '1',
      },
    });
    const paint = Number(/primeiro quadro pintado: ([0-9.]+) ms/.exec(out)?.[1]);
    rows.push({ installMs, paint, total: installMs + paint });
    console.log(`run ${r + 1}: install ${installMs.toFixed(0)} ms + first frame ${paint} ms = ${(installMs + paint).toFixed(0)} ms`);
    fs.rmSync(install, { recursive: true, force: true });
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
  const m = (k) => median(rows.map((x) => x[k]));
  console.log(
    `median of ${runs}: install ${m('installMs').toFixed(0)} ms, first frame ${m('paint')} ms, "Atualizar agora" to first frame ${m('total').toFixed(0)} ms`,
  );
} finally {
  await browser.close();
  feed.close();
  fs.rmSync(work, { recursive: true, force: true });
}
