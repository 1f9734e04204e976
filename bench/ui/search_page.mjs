// The search page in a real browser against `kalamo serve` with the content packs (Bíblia Livre,
// WEB, KJV, Tischendorf, WLC), every Bible searched:
//   1. "amor" typed in the header's box: Enter to the first rows of hits painted (7 runs);
//   2. the first page with the hits per book, as the page asks for it (searchVerses over /rpc,
//      11 calls each for "amor", "deus" and "senhor", the first one left out);
//   3. scrolling the list of "deus" (more than 3,000 hits) to its end, one screen per frame: the
//      long tasks (over 50 ms) seen meanwhile and the longest one.
// Prints medians and spreads in milliseconds.
//
//   node bench/ui/search_page.mjs   (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                    KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e suite)
//
// KALAMO_CPU_SLOWDOWN=4 throttles the page's CPU four times, as on a slower machine.
import fs from 'node:fs';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const packs = contentPacks();
if (!packs) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const SLOWDOWN = Number(process.env.KALAMO_CPU_SLOWDOWN ?? 1);

function report(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const n = sorted.length;
  const median = (sorted[(n - 1) >> 1] + sorted[n >> 1]) / 2;
  console.log(`${name}  n=${n}  median=${median.toFixed(1)} ms  min=${sorted[0].toFixed(1)} ms  max=${sorted[n - 1].toFixed(1)} ms`);
}

const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const request = (query, extra = {}) => ({
  query,
  version: null,
  wholeWord: true,
  testament: null,
  bookFrom: null,
  bookTo: null,
  book: null,
  offset: 0,
  limit: 60,
  ...extra,
});

try {
  // 2. The first page with its counts, over /rpc.
  for (const query of ['amor', 'deus', 'senhor']) {
    const times = [];
    let total = 0;
    for (let i = 0; i < 11; i++) {
      const t0 = performance.now();
      const reply = await server.call('searchVerses', request(query));
      times.push(performance.now() - t0);
      total = reply.value.total;
    }
    report(`primeira página com contagens por livro "${query}" (${total} versículos, /rpc)`, times.slice(1));
  }

  const page0 = async () => {
    const { page, context } = await openPage(browser, {
      width: 1440,
      height: 900,
    });
    if (SLOWDOWN > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
    return { page, context };
  };

  // 1. Enter to the first painted rows.
  {
    const { page, context } = await page0();
    const times = [];
    for (let i = 0; i < 8; i++) {
      await page.goto(server.at());
      await page.locator('main h1').waitFor();
      const box = page.locator('header').getByRole('combobox', { name: 'Buscar' });
      await box.fill('amor');
      await page.evaluate(() => {
        window.__painted = new Promise((resolve) => {
          document.addEventListener(
            'keydown',
            (e) => {
              if (e.key !== 'Enter') return;
              const t0 = performance.now();
              const look = () => {
                if (document.querySelector('.hit-row .hit-row-text'))
                  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0)));
                else requestAnimationFrame(look);
              };
              look();
            },
            { capture: true, once: true },
          );
        });
      });
      await page.keyboard.press('Enter');
      const ms = await page.evaluate(() => window.__painted);
      if (i > 0) times.push(ms);
    }
    report('Enter até a primeira tela de "amor" pintada (todas as Bíblias)', times);
    await context.close();
  }

  // 3. Scrolling to the end of more than 3,000 hits.
  {
    const query = 'deus';
    const { page, context } = await page0();
    await page.goto(server.at(`tab=busca&q=${query}`));
    await page.locator('.hit-row').first().waitFor();
    const total = await page.locator('.search-total').textContent();
    const result = await page.evaluate(async () => {
      const long = [];
      const observer = new PerformanceObserver((list) => long.push(...list.getEntries().map((e) => e.duration)));
      observer.observe({ type: 'longtask', buffered: false });
      const t0 = performance.now();
      const end = () => document.documentElement.scrollHeight - window.innerHeight;
      while (window.scrollY < end() - 1) {
        window.scrollBy(0, window.innerHeight);
        await new Promise((r) => requestAnimationFrame(r));
      }
      // The last rows drawn with their text.
      const last = document.querySelector('.hit-rows').getAttribute('aria-rowcount');
      while (
        ![...document.querySelectorAll('.hit-rows > li')].some(
          (li) => li.getAttribute('aria-rowindex') === last && li.querySelector('.hit-row-text'),
        )
      )
        await new Promise((r) => requestAnimationFrame(r));
      await new Promise((r) => setTimeout(r, 100));
      observer.disconnect();
      return { long, ms: performance.now() - t0 };
    });
    const longest = result.long.length ? Math.max(...result.long) : 0;
    console.log(
      `rolar até o fim de "${query}" (${total}): ${result.ms.toFixed(0)} ms, tarefas longas > 50 ms: ${result.long.filter((d) => d > 50).length}, a mais longa: ${longest.toFixed(1)} ms`,
    );
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
