// "Próximo" to the next chapter's text painted, in a real browser against `kalamo serve` with the
// content packs (page turn off): 20 chapter changes, median and spread in milliseconds.
//
//   node bench/ui/next_chapter.mjs        (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                          KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e suite)
import fs from 'node:fs';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const CHANGES = 20;
const packs = contentPacks();
if (!packs) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();
try {
  // Stored before any page runs: a page already open writes its own preferences back.
  await server.call('device.set', 'kalamo.onboarding-done', '1');
  await server.call('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  const { page } = await openPage(browser, { width: 1440, height: 900 });
  await page.goto(server.at('ref=G%C3%AAnesis%201&v=livre&p=web'));
  await page.locator('.turn-frame .verses, .turn-frame .parallel').first().waitFor();
  if (await page.evaluate(() => document.documentElement.getAttribute('data-page-turn')) !== 'off') throw new Error('page turn still on');
  const times = await page.evaluate(async (n) => {
    const out = [];
    const heading = () => document.querySelector('main h1')?.textContent;
    for (let i = 0; i < n; i++) {
      const before = heading();
      const next = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Próximo');
      performance.mark('next-start');
      next.click();
      await new Promise((resolve) => {
        const check = () => (heading() !== before ? requestAnimationFrame(() => setTimeout(resolve)) : requestAnimationFrame(check));
        check();
      });
      performance.mark('next-painted');
      out.push(performance.measure('next', 'next-start', 'next-painted').duration);
    }
    return out;
  }, CHANGES);
  const sorted = [...times].sort((a, b) => a - b);
  const median = (sorted[(CHANGES - 1) >> 1] + sorted[CHANGES >> 1]) / 2;
  console.log(`next_chapter_painted  n=${CHANGES}  median=${median.toFixed(1)} ms  min=${sorted[0].toFixed(1)} ms  max=${sorted[CHANGES - 1].toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
