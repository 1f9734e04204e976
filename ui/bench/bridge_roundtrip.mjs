// Browser mode: median time of a trivial bridge call from the page (fetch to /rpc and back),
// in the real Chromium against `kalamo serve`. Prints one line per run, then the median.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo node ui/bench/bridge_roundtrip.mjs [runs]
import { launchBrowser, openPage, startServer } from '../e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const server = await startServer();
const browser = await launchBrowser();
const medians = [];
try {
  const { page } = await openPage(browser);
  await page.goto(server.url);
  await page.waitForFunction(() => window.kalamo && document.querySelector('main h1'));
  for (let r = 0; r < runs; r++) {
    const ms = await page.evaluate(async () => {
      const times = [];
      for (let i = 0; i < 300; i++) {
        const start = performance.now();
        await window.kalamo.invoke('device.get', 'kalamo:bench');
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return times[150];
    });
    medians.push(ms);
    console.log(`run ${r + 1}: p50 ${ms.toFixed(3)} ms`);
  }
} finally {
  await browser.close();
  await server.stop();
}
medians.sort((a, b) => a - b);
console.log(`browser-mode bridge round trip, median of ${runs} runs of 300 calls: ${medians[Math.floor(runs / 2)].toFixed(3)} ms`);
