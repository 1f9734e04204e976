// The annotation and verse tools in a real browser against `kalamo serve` over the packs
// `kalamo-pack defaults` builds:
//   1. pen input over Salmos 119 in the annotation mode: a 2,000-point stroke drawn with the
//      mouse; for each pointer event the time to the next animation frame after it was handled,
//      and the frames longer than 16.7 ms among all frames of the drawing (counted by an
//      animation-frame loop in the page);
//   2. saving a stroke of 300 points with setInk from the page (browser mode), 200 times;
//   3. opening the verse tools on João 3:16 in the wide layout: the click on the verse number to
//      the painted "Versões" tab listing every installed version (10 openings).
// Prints the median and the spread in milliseconds for each.
//
//   node bench/ui/versetools.mjs   (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                   KALAMO_CONTENT_DIR, KALAMO_E2E_ALL_PACKS as for the e2e suite)
import fs from 'node:fs';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/day_harness.mjs';

if (!defaultPacks()) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const dataDir = dataDirWith();
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = async (method, ...args) => {
  const reply = await server.call(method, ...args);
  if (!reply.ok) throw new Error(`${method}: ${reply.error}`);
  return reply.value;
};

function report(name, times, extra = '') {
  const sorted = [...times].sort((a, b) => a - b);
  const n = sorted.length;
  const median = (sorted[(n - 1) >> 1] + sorted[n >> 1]) / 2;
  console.log(
    `${name}  n=${n}  median=${median.toFixed(2)} ms  min=${sorted[0].toFixed(2)} ms  max=${sorted[n - 1].toFixed(2)} ms${extra}`,
  );
}

async function fresh(size) {
  for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  return openPage(browser, size);
}

try {
  // 1. Pen input.
  {
    const { page, context } = await fresh({ width: 1440, height: 900 });
    await page.goto(server.at('ref=Salmos%20119&v=livre'));
    await page.locator('.ink-surface .verses').waitFor();
    await page.getByRole('button', { name: 'Anotar' }).click();
    await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).getByRole('button', { name: 'Caneta' }).click();
    const area = await page.locator('.ink-capture').boundingBox();
    await page.evaluate(() => {
      const w = window;
      w.__events = [];
      w.__frames = [];
      w.__run = true;
      const capture = document.querySelector('.ink-capture');
      capture.addEventListener('pointermove', (e) => w.__events.push(e.timeStamp));
      const loop = (t) => {
        w.__frames.push(t);
        if (w.__run) requestAnimationFrame(loop);
      };
      requestAnimationFrame(loop);
    });
    const x0 = area.x + 40;
    const y0 = area.y + 80;
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    for (let i = 1; i < 2000; i++) await page.mouse.move(x0 + (i % 400) * 1.2, y0 + Math.floor(i / 400) * 30 + 10 * Math.sin(i / 9));
    await page.mouse.up();
    const { events, frames } = await page.evaluate(async () => {
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      window.__run = false;
      return { events: window.__events, frames: window.__frames };
    });
    const latencies = events.map((t) => frames.find((f) => f >= t) - t).filter((v) => Number.isFinite(v));
    const intervals = frames.slice(1).map((f, i) => f - frames[i]);
    const long = intervals.filter((d) => d > 16.7 + 1).length;
    report(
      'pen: pointer event to the next frame (2,000-point stroke over Salmos 119)',
      latencies,
      `  frames=${intervals.length} longer than 16.7 ms=${long}`,
    );
    await context.close();
  }

  // 2. setInk from the page.
  {
    const { page, context } = await fresh({ width: 1440, height: 900 });
    await page.goto(server.at('ref=Salmos%20119&v=livre'));
    await page.locator('.ink-surface .verses').waitFor();
    const times = await page.evaluate(async () => {
      const out = [];
      const pts = Array.from({ length: 300 }, (_, i) => [i * 3, Math.round(500 + 200 * Math.sin(i / 20)), 50]);
      for (let i = 0; i < 200; i++) {
        const stroke = {
          id: crypto.randomUUID(),
          book: 19,
          chapter: 119,
          verse: 1 + (i % 176),
          kind: 'pen',
          color: '#2C7FB8',
          width: 2.6,
          data: JSON.stringify({ pts }),
        };
        const t0 = performance.now();
        await window.kalamo.invoke('setInk', stroke);
        out.push(performance.now() - t0);
      }
      return out;
    });
    report('setInk from the page, 300-point stroke (browser mode)', times);
    await context.close();
  }

  // 3. Opening the verse tools.
  {
    const { page, context } = await fresh({ width: 1440, height: 900 });
    const versions = (await rpc('getVerseVersions', { book: 43, chapter: 3, verse: 16 })).versions.length;
    const times = [];
    for (let i = 0; i < 10; i++) {
      await page.goto(server.at('ref=Jo%C3%A3o%203&v=livre'));
      await page.locator('.ink-surface .verses').waitFor();
      // The page's own start (the original-text box, the library) settles first.
      await page.locator('.original-box .original-words').waitFor();
      await page.waitForTimeout(500);
      times.push(
        await page.evaluate(async (count) => {
          const button = document.querySelector('button[aria-label="Abrir o versículo 16"]');
          const t0 = performance.now();
          button.click();
          await new Promise((resolve) => {
            const check = () =>
              document.querySelectorAll('.verse-tools .vt-version').length >= count ? resolve() : requestAnimationFrame(check);
            check();
          });
          await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
          return performance.now() - t0;
        }, versions),
      );
    }
    report(`verse tools: click to the painted "Versões" tab (${versions} versions)`, times);
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
