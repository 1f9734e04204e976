// Every default pack (Bibles, lexicon, devotionals, hymnal, creeds and sermons) built once by
// `kalamo-pack defaults` for the day and library suites, and data folders holding chosen ones.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export { eventually, launchBrowser, openPage, serves, startServer } from './harness.mjs';

const content = process.env.KALAMO_CONTENT_DIR ?? path.resolve(import.meta.dirname, '../../../shared/content');
const builder = process.env.KALAMO_PACK_BIN ?? path.resolve(import.meta.dirname, '../../build/tools/pack/kalamo-pack');

// The folder of built packs, or null when the content or the builder is missing.
export function defaultPacks() {
  if (!fs.existsSync(content) || !fs.existsSync(builder)) return null;
  const cache = process.env.KALAMO_E2E_ALL_PACKS ?? path.resolve(import.meta.dirname, '../../build/e2e-all-packs');
  const stamp = path.join(cache, '.built');
  if (fs.existsSync(stamp) && fs.statSync(stamp).mtimeMs > fs.statSync(builder).mtimeMs) return cache;
  fs.rmSync(cache, { recursive: true, force: true });
  fs.mkdirSync(cache, { recursive: true });
  const r = spawnSync(builder, ['defaults', '--content', content, '--out', cache], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`kalamo-pack defaults: ${r.stderr}`);
  fs.writeFileSync(stamp, '');
  return cache;
}

// A fresh data folder with the packs whose file names pass `keep` (all by default).
export function dataDirWith(keep = () => true) {
  const cache = defaultPacks();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-e2e-'));
  fs.mkdirSync(path.join(dir, 'packs'));
  if (cache)
    for (const f of fs.readdirSync(cache))
      if (f.endsWith('.db') && keep(f.slice(0, -3))) fs.copyFileSync(path.join(cache, f), path.join(dir, 'packs', f));
  return dir;
}

export const allPacks = () => dataDirWith();
