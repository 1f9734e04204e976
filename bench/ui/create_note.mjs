// What a createNote costs the page, and how much of it is the transport (the request, the
// framing, the reply) rather than the core, over the content packs:
//   - browser mode: the real Chromium against `kalamo serve`; the core's share is the
//     Server-Timing the /rpc reply carries;
//   - the desktop program (with KALAMO_DESKTOP set to kalamo-desktop): started offscreen with
//     its DevTools port open, the same calls evaluated in its page; beside them a trivial call
//     (device.get) and bursts of 20 calls sent together.
// Prints per-run p50s of 300 calls and the medians. The desktop part needs Node's WebSocket
// (node --experimental-websocket on Node 20).
// Usage: node --experimental-websocket bench/ui/create_note.mjs [runs]   (KALAMO_BIN,
//        KALAMO_UI_DIST, KALAMO_PACK_BIN, KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e
//        suite; KALAMO_DESKTOP optional)
import { spawn } from 'node:child_process';
import net from 'node:net';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const packs = contentPacks();
if (!packs) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// Evaluated in the page: p50 of 300 isolated calls of each kind, and the time per call of
// bursts of 20 createNote sent together.
const MEASURE = `(async () => {
  const p50 = (l) => [...l].sort((a, b) => a - b)[l.length >> 1];
  const note = (i) => ({ book: 45, chapter: 8, verseStart: 1 + (i % 39), body: 'Nota de medida ' + i + ': graça e paz' });
  performance.clearResourceTimings();
  performance.setResourceTimingBufferSize(2000);
  const once = async (call) => {
    const t = [];
    for (let i = 0; i < 300; i++) { const a = performance.now(); await call(i); t.push(performance.now() - a); }
    return p50(t);
  };
  const trivial = await once(() => window.kalamo.invoke('device.get', 'kalamo:bench'));
  const create = await once((i) => window.kalamo.invoke('createNote', note(i)));
  const core = performance.getEntriesByType('resource').filter((e) => e.name.includes('/rpc'))
    .flatMap((e) => e.serverTiming.filter((s) => s.name === 'core').map((s) => s.duration));
  const bursts = [];
  for (let r = 0; r < 15; r++) {
    const a = performance.now();
    await Promise.all(Array.from({ length: 20 }, (_, i) => window.kalamo.invoke('createNote', note(i))));
    bursts.push((performance.now() - a) / 20);
  }
  return JSON.stringify({ trivial, create, core: core.length ? p50(core) : null, burst: p50(bursts) });
})()`;

function summary(name, results) {
  const pick = (k) => median(results.map((r) => r[k]));
  const create = pick('create');
  let line = `${name}: createNote p50 ${create.toFixed(3)} ms, trivial call ${pick('trivial').toFixed(3)} ms, in bursts of 20 ${pick('burst').toFixed(3)} ms per call`;
  if (results[0].core !== null) {
    const core = pick('core');
    line += `; core (Server-Timing) ${core.toFixed(3)} ms, the transport's share ${((1 - core / create) * 100).toFixed(0)} %`;
  }
  console.log(line);
}

async function browserMode() {
  const server = await startServer({ dataDir: dataDirWithPacks(packs) });
  const browser = await launchBrowser();
  const results = [];
  try {
    const { page } = await openPage(browser);
    await page.goto(server.url);
    await page.waitForFunction(() => window.kalamo && document.querySelector('main h1'));
    for (let r = 0; r < runs; r++) {
      results.push(JSON.parse(await page.evaluate(MEASURE)));
      console.log(`browser run ${r + 1}: ${JSON.stringify(results.at(-1))}`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  summary('browser mode', results);
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function desktop(bin) {
  const port = await freePort();
  const env = { ...process.env, QT_QPA_PLATFORM: 'offscreen', QTWEBENGINE_REMOTE_DEBUGGING: String(port), KALAMO_SYNC_SERVER: 'http://127.0.0.1:9' };
  const child = spawn(bin, ['--data-dir', dataDirWithPacks(packs)], { env, stdio: 'ignore' });
  try {
    let target = null;
    for (let i = 0; i < 300 && !target; i++) {
      await new Promise((r) => setTimeout(r, 100));
      try {
        const list = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
        target = list.find((t) => t.type === 'page' && t.url.startsWith('app://'));
      } catch {
        // not listening yet
      }
    }
    if (!target) throw new Error('kalamo-desktop não abriu a porta de depuração');
    const ws = new WebSocket(target.webSocketDebuggerUrl);
    await new Promise((resolve, reject) => {
      ws.addEventListener('open', resolve);
      ws.addEventListener('error', reject);
    });
    let nextId = 0;
    const waiting = new Map();
    ws.addEventListener('message', (e) => {
      const m = JSON.parse(e.data);
      waiting.get(m.id)?.(m);
      waiting.delete(m.id);
    });
    const evaluate = (expression) =>
      new Promise((resolve) => {
        const id = ++nextId;
        waiting.set(id, resolve);
        ws.send(JSON.stringify({ id, method: 'Runtime.evaluate', params: { expression, awaitPromise: true, returnByValue: true } }));
      });
    for (let i = 0; i < 300; i++) {
      const ready = await evaluate("!!(window.kalamo && document.querySelector('main h1'))");
      if (ready.result?.result?.value) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    const results = [];
    for (let r = 0; r < runs; r++) {
      const m = await evaluate(MEASURE);
      results.push(JSON.parse(m.result.result.value));
      console.log(`desktop run ${r + 1}: ${JSON.stringify(results.at(-1))}`);
    }
    ws.close();
    summary('desktop', results);
  } finally {
    child.kill();
  }
}

await browserMode();
if (process.env.KALAMO_DESKTOP) await desktop(process.env.KALAMO_DESKTOP);
