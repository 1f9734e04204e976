// Builds the page into the given folder, or copies it from the cache of earlier builds when none of
// its inputs changed (a fresh checkout of the same commit builds nothing). The cache lives outside
// the checkout: $KALAMO_UI_CACHE, else ~/.cache/kalamo-ui; it keeps the last few builds.
//
//   node vite/cachedBuild.mjs OUT_DIR
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '..');
const out = path.resolve(process.argv[2] ?? path.join(root, 'dist'));
const cacheRoot = process.env.KALAMO_UI_CACHE ?? path.join(os.homedir(), '.cache', 'kalamo-ui');
const keep = 6;

function filesUnder(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs
    .readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((e) => e.isFile())
    .map((e) => path.join(e.parentPath, e.name));
}

const inputs = [
  ...['src', 'vite', 'public'].flatMap((d) => filesUnder(path.join(root, d))),
  ...['index.html', 'vite.config.ts', 'tsconfig.json', 'package.json', 'package-lock.json'].map((f) => path.join(root, f)),
].sort();
const hash = createHash('sha256');
for (const file of inputs) {
  hash.update(path.relative(root, file));
  hash.update('\0');
  hash.update(fs.readFileSync(file));
  hash.update('\0');
}
const cached = path.join(cacheRoot, hash.digest('hex').slice(0, 32));

if (fs.existsSync(path.join(cached, 'index.html'))) {
  fs.rmSync(out, { recursive: true, force: true });
  fs.cpSync(cached, out, { recursive: true });
  fs.utimesSync(cached, new Date(), new Date());
  console.log(`-- the page is unchanged: taken from ${cached}`);
} else {
  console.log('-- building the page (ui/)');
  const r = spawnSync('npm', ['run', '--silent', 'build', '--', '--logLevel', 'warn', '--outDir', out, '--emptyOutDir'], {
    cwd: root,
    stdio: 'inherit',
  });
  if (r.status !== 0) process.exit(r.status ?? 1);
  try {
    fs.mkdirSync(cacheRoot, { recursive: true });
    const partial = `${cached}.part-${process.pid}`;
    fs.cpSync(out, partial, { recursive: true });
    fs.rmSync(cached, { recursive: true, force: true });
    fs.renameSync(partial, cached);
    const entries = fs
      .readdirSync(cacheRoot)
      .map((name) => path.join(cacheRoot, name))
      .filter((p) => fs.statSync(p).isDirectory())
      .sort((a, b) => fs.statSync(b).mtimeMs - fs.statSync(a).mtimeMs);
    for (const old of entries.slice(keep)) fs.rmSync(old, { recursive: true, force: true });
  } catch (e) {
    // A cache that cannot be written only costs the next build its shortcut.
    console.warn(`-- the page's build cache was not written: ${e.message}`);
  }
}
