// Downloading the lexicon pack (about 48 MB, built by kalamo-pack from the content folder) from a
// local kalamo-server through the pack panel, in the real Chromium against `kalamo serve`.
// Per run: the peak resident memory of the `kalamo serve` process while it downloads (VmRSS
// sampled every 20 ms, and VmHWM), against its memory before; and the page's long tasks (over
// 50 ms, PerformanceObserver) between the click and the end of the download. Prints one line
// per run, then medians.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo KALAMO_PACK_BIN=build/tools/pack/kalamo-pack \
//        KALAMO_SERVER_BIN=build/server/kalamo-server KALAMO_CONTENT_DIR=../shared/content \
//        node bench/ui/lexicon_download.mjs [runs]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { contentPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';
import { startSyncServer } from '../../ui/e2e/sync_server.mjs';

const runs = Number(process.argv[2] ?? 5);
const root = path.resolve(import.meta.dirname, '../..');
const builder = process.env.KALAMO_PACK_BIN ?? path.join(root, 'build/tools/pack/kalamo-pack');
const content = process.env.KALAMO_CONTENT_DIR ?? path.resolve(root, '../shared/content');
const packs = contentPacks();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-lexicon-bench-'));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
function statusKb(pid, field) {
  const m = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Number(m[1]) : NaN;
}

const offered = path.join(work, 'offered');
fs.mkdirSync(offered);
const built = spawnSync(builder, ['lexicon', '--content', content, '--out', path.join(offered, 'lexicon.db')], { encoding: 'utf8' });
if (built.status !== 0) throw new Error(`kalamo-pack lexicon: ${built.stderr}`);
const size = fs.statSync(path.join(offered, 'lexicon.db')).size;
console.log(`lexicon pack: ${(size / 1024 / 1024).toFixed(1)} MiB`);

const sync = await startSyncServer(work, { packs: offered });
const browser = await launchBrowser();
const rows = [];
try {
  for (let r = 0; r < runs; r++) {
    const dataDir = fs.mkdtempSync(path.join(work, 'data-'));
    fs.mkdirSync(path.join(dataDir, 'packs'));
    fs.copyFileSync(path.join(packs, 'livre.db'), path.join(dataDir, 'packs', 'livre.db'));
    const server = await startServer({ dataDir, env: { KALAMO_SYNC_SERVER: sync.address } });
    try {
      await server.value('device.set', 'kalamo.onboarding-done', '1');
      const { page, context } = await openPage(browser, { width: 1440, height: 900 });
      // The reader's "Baixar para ler offline", which offers every kind of pack.
      await page.goto(server.at('ref=Jo%C3%A3o+3&v=livre'));
      await page.getByRole('button', { name: 'Baixar para ler offline' }).click();
      const row = page.getByRole('dialog').getByRole('region', { name: 'Léxico e texto original' }).locator('.pack-row').first();
      await row.waitFor();
      await page.evaluate(() => {
        window.longTasks = [];
        window.progressEvents = 0;
        new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration))).observe({ type: 'longtask' });
        window.addEventListener('kalamo:pack-progress', () => window.progressEvents++);
      });
      const before = statusKb(server.pid, 'VmRSS');
      let peak = before;
      const sampler = setInterval(() => {
        peak = Math.max(peak, statusKb(server.pid, 'VmRSS'));
      }, 20);
      const start = Date.now();
      await row.getByRole('button', { name: /^Baixar / }).click();
      await row.getByRole('button', { name: /^Remover / }).waitFor({ timeout: 120000 });
      const ms = Date.now() - start;
      clearInterval(sampler);
      const hwm = statusKb(server.pid, 'VmHWM');
      const { longTasks, progressEvents } = await page.evaluate(() => ({
        longTasks: window.longTasks,
        progressEvents: window.progressEvents,
      }));
      const figures = {
        ms,
        before,
        peak,
        hwm,
        growth: peak - before,
        longTasks: longTasks.length,
        longest: Math.max(0, ...longTasks),
        progressEvents,
      };
      rows.push(figures);
      console.log(
        `run ${r + 1}: ${ms} ms, RSS ${(before / 1024).toFixed(1)} → peak ${(peak / 1024).toFixed(1)} MiB (growth ${(figures.growth / 1024).toFixed(1)} MiB, VmHWM ${(hwm / 1024).toFixed(1)} MiB), ` +
          `${progressEvents} progress events, long tasks: ${longTasks.length} (longest ${figures.longest.toFixed(0)} ms)`,
      );
      await context.close();
    } finally {
      await server.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  }
  const m = (k) => median(rows.map((x) => x[k]));
  console.log(
    `median of ${runs}: ${m('ms')} ms, peak RSS ${(m('peak') / 1024).toFixed(1)} MiB (growth ${(m('growth') / 1024).toFixed(1)} MiB over ${(m('before') / 1024).toFixed(1)} MiB), ` +
      `long tasks over 50 ms: ${m('longTasks')} (longest ${m('longest').toFixed(0)} ms)`,
  );
} finally {
  await browser.close();
  await sync.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
