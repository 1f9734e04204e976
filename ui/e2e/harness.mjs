// Starts `kalamo serve` on a fresh data directory and a headless Chromium for one test file.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const KALAMO = process.env.KALAMO_BIN ?? path.resolve(import.meta.dirname, '../../build/tools/kalamo/kalamo');
export const CHROMIUM = process.env.KALAMO_CHROMIUM ?? '/usr/bin/chromium';

export async function startServer({ dataDir } = {}) {
  const dir = dataDir ?? fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
  const args = ['--data-dir', dir, 'serve', '--port', '0'];
  if (process.env.KALAMO_UI_DIST) args.push('--assets', process.env.KALAMO_UI_DIST);
  const child = spawn(KALAMO, args, { stdio: ['ignore', 'pipe', 'pipe'] });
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

export async function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--font-render-hinting=none'],
  });
}

// A page that records console errors and CSP violations.
export async function openPage(browser, { width = 1280, height = 800, colorScheme = 'light' } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, colorScheme });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(String(e)));
  return { page, context, problems };
}
