// Starts `kalamo serve` on a fresh data directory and a headless Chromium for one test file.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export const KALAMO = process.env.KALAMO_BIN ?? path.resolve(import.meta.dirname, '../../build/tools/kalamo/kalamo');
export const CHROMIUM = process.env.KALAMO_CHROMIUM ?? '/usr/bin/chromium';

export async function startServer({ dataDir, assets, env: extraEnv = {}, bin = KALAMO } = {}) {
  const dir = dataDir ?? fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
  const args = ['--data-dir', dir, 'serve', '--port', '0'];
  const pageAssets = assets ?? process.env.KALAMO_UI_DIST;
  if (pageAssets) args.push('--assets', pageAssets);
  // No test reaches a server outside this machine: unless a test names one, the sync server is a
  // loopback port nobody listens on, so the pack panel answers "offline" at once.
  const env = { KALAMO_SYNC_SERVER: 'http://127.0.0.1:9', ...process.env, ...extraEnv };
  const child = spawn(bin, args, { stdio: ['ignore', 'pipe', 'pipe'], env });
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`kalamo serve did not start: ${err}`)), 15000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`kalamo serve exited ${code}: ${err}`)));
  });
  const u = new URL(url);
  return {
    url,
    origin: u.origin,
    token: u.searchParams.get('token'),
    dataDir: dir,
    pid: child.pid,
    // One study-service call over /rpc, as the page makes it; the reply as sent ({ok, value} or
    // {ok: false, error}).
    async call(method, ...args) {
      const r = await fetch(`${u.origin}/rpc?token=${u.searchParams.get('token')}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ method, args }),
      });
      return r.json();
    },
    // The same call's value; a refusal throws with the method's name and the core's message.
    async value(method, ...args) {
      const reply = await this.call(method, ...args);
      if (!reply.ok) throw new Error(`${method}: ${reply.error}`);
      return reply.value;
    },
    // The page address with extra location parameters, token kept.
    at(params = '') {
      return `${u.origin}/?${params ? params + '&' : ''}token=${u.searchParams.get('token')}`;
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => (child.exitCode !== null ? r() : child.on('exit', r)));
      if (!dataDir) fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser({ args = [] } = {}) {
  return chromium.launch({
    executablePath: CHROMIUM,
    args: [
      ...args,
      '--no-sandbox',
      '--disable-gpu',
      '--disable-dev-shm-usage',
      '--font-render-hinting=none',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
    ],
  });
}

// A page that records console errors and CSP violations.
export async function openPage(browser, { width = 1280, height = 800, colorScheme = 'light', reducedMotion = 'no-preference' } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, colorScheme, reducedMotion });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(String(e)));
  return { page, context, problems };
}

// Bible packs built from the open content by kalamo-pack (Portuguese, two English, Greek NT and
// Hebrew OT), once per build folder (rebuilt when the
// pack builder is newer). Returns null when the content folder or the builder is missing.
const PACK_SOURCES = {
  livre: 'bibles/pt-biblia-livre/tr',
  web: 'bibles/en-web/engWEB2015eb.imp',
  kjv: 'bibles/en-kjv-pce/KJVPCE.imp',
  tischendorf: 'bibles/grc-tischendorf8/unicode',
  codex: 'bibles/hbo-wlc-morphhb/wlc',
};

export function contentPacks() {
  const content = process.env.KALAMO_CONTENT_DIR ?? path.resolve(import.meta.dirname, '../../../shared/content');
  const builder = process.env.KALAMO_PACK_BIN ?? path.resolve(import.meta.dirname, '../../build/tools/pack/kalamo-pack');
  if (!fs.existsSync(content) || !fs.existsSync(builder)) return null;
  const cache = process.env.KALAMO_E2E_PACKS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-packs-'));
  fs.mkdirSync(cache, { recursive: true });
  const builtAt = fs.statSync(builder).mtimeMs;
  for (const [id, source] of Object.entries(PACK_SOURCES)) {
    const out = path.join(cache, `${id}.db`);
    if (fs.existsSync(out) && fs.statSync(out).mtimeMs > builtAt) continue;
    fs.rmSync(out, { force: true });
    const r = spawnSync(builder, [id, '--source', path.join(content, source), '--out', out], { encoding: 'utf8' });
    if (r.status !== 0) throw new Error(`kalamo-pack ${id}: ${r.stderr}`);
  }
  return cache;
}

// A data folder holding copies of the content packs.
export function dataDirWithPacks(cache) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
  fs.mkdirSync(path.join(dir, 'packs'));
  for (const id of Object.keys(PACK_SOURCES)) fs.copyFileSync(path.join(cache, `${id}.db`), path.join(dir, 'packs', `${id}.db`));
  return dir;
}

// Whether this build of kalamo serves a method (suites that need one still being built skip).
export function serves(method) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-probe-'));
  try {
    const r = spawnSync(KALAMO, ['--data-dir', dir, 'call', method, '[{}]'], { encoding: 'utf8' });
    return !`${r.stdout}${r.stderr}`.includes('Método desconhecido');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The synced reading settings. A fresh device clears them: once moved, the database's copy wins
// over the device's.
export const READING_SETTINGS = [
  'reading_font_scale',
  'reading_high_contrast',
  'reading_theme',
  'reading_line_height',
  'reading_measure',
  'reading_mode',
  'annotations_hidden',
  'reading_font',
  'reading_align',
  'reading_tone',
  'reading_page_turn',
];

// `kalamo serve` over a copy of the content packs (none when `packs` is null) and a browser, for
// one test file or script. `rpc` throws on a failed call; `fresh` opens a page on a clean device
// store with the given reading preferences (page turn off unless asked), onboarding seen unless
// `options.onboarding`.
export async function contentDesk(packs, { browserArgs = [] } = {}) {
  const dataDir = packs ? dataDirWithPacks(packs) : undefined;
  const server = await startServer({ dataDir });
  const browser = await launchBrowser({ args: browserArgs });
  const rpc = (method, ...args) => server.value(method, ...args);
  return {
    server,
    browser,
    rpc,
    async fresh(prefs = {}, options = {}) {
      for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
      if (!options.onboarding) await rpc('device.set', 'kalamo.onboarding-done', '1');
      await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, ...prefs }));
      for (const key of READING_SETTINGS) await rpc('setPref', key, null);
      return openPage(browser, options);
    },
    async stop() {
      await browser.close();
      await server.stop();
      if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// A content desk for the test file that calls this: started before its first test, stopped after
// the last. The returned object takes the desk's fields once started (nothing when `packs` is null).
export function contentDeskForFile(packs, options) {
  const desk = {};
  before(async () => {
    if (packs) Object.assign(desk, await contentDesk(packs, options));
  });
  after(() => desk.stop?.());
  return desk;
}

// Runs `check` (which throws while its condition does not hold) until it passes, for what the page
// does in its own time (a write after a pause, a layout after a resize); the last failure is
// thrown after `timeout` ms. A loaded machine is slow, never wrong.
export async function eventually(check, { timeout = 30_000, every = 50 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    try {
      return await check();
    } catch (e) {
      if (Date.now() > deadline) throw e;
      await new Promise((r) => setTimeout(r, every));
    }
  }
}

// What the screenshot scripts (*_shots.mjs) share. They are not tests and check nothing: each
// writes its pictures to the folder given as its first argument, else build/shots (or a folder
// `sub` under it), and prints each file it writes.
export const SHOT_SIZES = { wide: { width: 1440, height: 900 }, narrow: { width: 390, height: 844 } };

// Once the fonts have loaded and running animations have finished.
export async function settle(page) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined)));
  });
}

// The pictures' folder, and `shoot(page, name, locator?)`: the page (the whole page with
// `fullPage`) or just `locator`, once settled, as <name>.png.
export function shotsFolder(sub = '', { fullPage = false } = {}) {
  const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots', sub));
  fs.mkdirSync(dir, { recursive: true });
  async function shoot(page, name, locator) {
    await settle(page);
    const file = path.join(dir, `${name}.png`);
    if (locator) await locator.screenshot({ path: file });
    else await page.screenshot({ path: file, fullPage });
    console.log(file);
  }
  return { dir, shoot };
}

// The content packs, or an exit when the content folder or kalamo-pack is missing.
export function shotPacks() {
  const packs = contentPacks();
  if (packs) return packs;
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a fotografar');
  process.exit(1);
}
