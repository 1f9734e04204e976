// The right-arrow key to the next chapter painted, in a real browser against `kalamo serve` with
// the content packs: Romanos 1 onwards in the Bíblia Livre, 31 chapter changes, first with no
// parallel versions, then with WEB and KJV beside it. Page turn off, preferences stored before
// the page runs. Prints the median and the spread in milliseconds for each.
//
//   node bench/ui/next_chapter.mjs        (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                          KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e suite)
//
// KALAMO_CPU_SLOWDOWN=4 runs the page with Chromium's CPU throttled four times, as on a slower
// machine than the one measuring (the figure at 1 is then read beside it).
import fs from 'node:fs';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const CHANGES = 31;
const SLOWDOWN = Number(process.env.KALAMO_CPU_SLOWDOWN ?? 1);
const packs = contentPacks();
if (!packs) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();

// One run: the key press is timed to the frame after the one that shows the new title.
async function run(parallels) {
  const { page, context } = await openPage(browser, { width: 1440, height: 900 });
  if (SLOWDOWN > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
  await page.goto(server.at(`ref=Romanos%201&v=livre${parallels ? `&p=${parallels}` : ''}`));
  await page.locator('.turn-frame .verses, .turn-frame .parallel').first().waitFor();
  if ((await page.evaluate(() => document.documentElement.getAttribute('data-page-turn'))) !== 'off') throw new Error('page turn still on');
  const times = await page.evaluate(async (n) => {
    const out = [];
    const heading = () => document.querySelector('main h1')?.textContent;
    for (let i = 0; i < n; i++) {
      const before = heading();
      performance.mark('next-start');
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
      await new Promise((resolve) => {
        const check = () => (heading() !== before ? requestAnimationFrame(() => setTimeout(resolve)) : requestAnimationFrame(check));
        check();
      });
      performance.mark('next-painted');
      out.push(performance.measure('next', 'next-start', 'next-painted').duration);
    }
    return out;
  }, CHANGES);
  await context.close();
  const sorted = [...times].sort((a, b) => a - b);
  const median = (sorted[(CHANGES - 1) >> 1] + sorted[CHANGES >> 1]) / 2;
  const label = (parallels ? `parallels=${parallels}` : 'no parallels') + (SLOWDOWN > 1 ? `  cpu/${SLOWDOWN}` : '');
  console.log(
    `next_chapter_painted  ${label}  n=${CHANGES}  median=${median.toFixed(1)} ms  min=${sorted[0].toFixed(1)} ms  max=${sorted[CHANGES - 1].toFixed(1)} ms`,
  );
}

try {
  // Stored before any page runs: a page already open writes its own preferences back.
  await server.call('device.set', 'kalamo.onboarding-done', '1');
  await server.call('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  await run('');
  await run('web,kjv');
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
