// Browser mode: a cold load of the page, from the navigation to its first contentful paint, in
// the real Chromium against a freshly started `kalamo serve` (each run a new server, so no asset
// was ever asked for, and a new browser context, so nothing is in the browser's cache). Prints
// per run the first paint, the time the page's script took to arrive and how it was encoded,
// then the medians.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo KALAMO_UI_DIST=build/ui/dist node bench/ui/cold_load.mjs [runs]
import { launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 7);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const browser = await launchBrowser();
const paints = [];
const scripts = [];
try {
  for (let r = 0; r < runs; r++) {
    const server = await startServer();
    const { page, context } = await openPage(browser);
    try {
      let encoding = 'none';
      page.on('response', (res) => {
        if (/\/assets\/index-[^/]*\.js$/.test(res.url())) encoding = res.headers()['content-encoding'] ?? 'none';
      });
      await page.goto(server.url);
      await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
      const t = await page.evaluate(() => {
        const paint = performance.getEntriesByName('first-contentful-paint')[0].startTime;
        const script = performance.getEntriesByType('resource').find((e) => /\/assets\/index-[^/]*\.js$/.test(e.name));
        return { paint, script: script ? script.responseEnd - script.startTime : NaN, size: script?.transferSize ?? NaN };
      });
      paints.push(t.paint);
      scripts.push(t.script);
      console.log(
        `run ${r + 1}: first paint ${t.paint.toFixed(0)} ms, script ${t.script.toFixed(0)} ms ` +
          `(${(t.size / 1024).toFixed(0)} KiB, Content-Encoding ${encoding})`,
      );
    } finally {
      await context.close();
      await server.stop();
    }
  }
  console.log(`median first paint ${median(paints).toFixed(0)} ms, median script ${median(scripts).toFixed(0)} ms`);
} finally {
  await browser.close();
}
