// Browser mode: median time of a trivial bridge call from the page (fetch to /rpc and back),
// in the real Chromium against `kalamo serve`. Prints one line per run, then the median, the
// browser's own floor for one request and the same call from a plain HTTP client.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo node bench/ui/bridge_roundtrip.mjs [runs]
import http from 'node:http';

import { launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const server = await startServer();
const browser = await launchBrowser();
const medians = [];
const floors = [];
let serverShare = NaN;
try {
  const { page } = await openPage(browser);
  await page.goto(server.url);
  await page.waitForFunction(() => window.kalamo && document.querySelector('main h1'));
  // p50 of 300 calls from the page: the bridge call, or the floor — this browser's own cost of
  // one request to the same server, a GET of a missing file that never reaches the dispatcher.
  const p50 = (call) =>
    page.evaluate(async (what) => {
      const times = [];
      for (let i = 0; i < 300; i++) {
        const start = performance.now();
        if (what === 'bridge') await window.kalamo.invoke('device.get', 'kalamo:bench');
        else await (await fetch('/kalamo-bench-missing.txt')).text();
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return times[150];
    }, call);
  for (let r = 0; r < runs; r++) {
    const ms = await p50('bridge');
    const floor = await p50('floor');
    medians.push(ms);
    floors.push(floor);
    console.log(`run ${r + 1}: p50 ${ms.toFixed(3)} ms (floor ${floor.toFixed(3)} ms)`);
  }
  // The server's own share: the same call from a plain HTTP client on one kept-alive connection.
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const direct = [];
  for (let i = 0; i < 1000; i++) {
    const start = performance.now();
    await new Promise((resolve, reject) => {
      const req = http.request(
        `${server.origin}/rpc?token=${server.token}`,
        { method: 'POST', agent, headers: { 'Content-Type': 'application/json' } },
        (res) => {
          res.resume();
          res.on('end', resolve);
        },
      );
      req.on('error', reject);
      req.end(JSON.stringify({ method: 'device.get', args: ['kalamo:bench'] }));
    });
    direct.push(performance.now() - start);
  }
  agent.destroy();
  serverShare = [...direct].sort((a, b) => a - b)[500];
} finally {
  await browser.close();
  await server.stop();
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(runs / 2)];
console.log(`browser-mode bridge round trip, median of ${runs} runs of 300 calls: ${median(medians).toFixed(3)} ms`);
console.log(`browser floor (GET of a missing file, same server): ${median(floors).toFixed(3)} ms`);
console.log(`same call from a plain HTTP client (kept-alive connection), p50 of 1000: ${serverShare.toFixed(3)} ms`);
