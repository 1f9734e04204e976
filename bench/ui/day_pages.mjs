// Two pages painted, in a real browser against `kalamo serve` with every default pack:
//  - the home page over all default packs, from the navigation to its last block painted (the
//    resume card, week strip, stories, daily reading, suggested hymn, plan card, verse of the day
//    and recent notes), both as a fresh page load and as the shell's own navigation from another
//    page (the "Início" button);
//  - the plans page with M'Cheyne started 400 days ago and 300 of its days read, from the
//    navigation to the plan's day view painted, again as a page load and as the shell's own
//    navigation (the "Planos" chip).
// Each is repeated RUNS times; prints the median and the spread in milliseconds.
//
//   node bench/ui/day_pages.mjs     (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                    KALAMO_CONTENT_DIR, KALAMO_E2E_ALL_PACKS as for the e2e suite)
import fs from 'node:fs';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/day_harness.mjs';

const RUNS = 21;
if (!defaultPacks()) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const server = await startServer({ dataDir: dataDirWith() });
const browser = await launchBrowser();
const rpc = async (method, ...args) => {
  const reply = await server.call(method, ...args);
  if (!reply.ok) throw new Error(`${method}: ${reply.error}`);
  return reply.value;
};

const HOME_BLOCKS = [
  '.resume-card',
  '.week-cells li',
  '.story-row li',
  '.daily-reading',
  '[aria-label="Hino sugerido"]',
  '[aria-label="Plano de hoje"]',
  '[aria-label="Versículo do dia"]',
  '.home-side',
];
const PLAN_BLOCKS = ['.plan-card progress', '.plan-readings', '.plan-day .chip'];

// Resolves with performance.now() at the frame after the one where every selector matches.
function paintedScript(selectors) {
  return `window.__painted = new Promise((resolve) => {
    const sel = ${JSON.stringify(selectors)};
    const check = () => sel.every((s) => document.querySelector(s)) ? requestAnimationFrame(() => resolve(performance.now())) : requestAnimationFrame(check);
    check();
  });`;
}

function report(label, times) {
  const s = [...times].sort((a, b) => a - b);
  const median = s[s.length >> 1];
  console.log(`${label}  n=${s.length}  median=${median.toFixed(1)} ms  min=${s[0].toFixed(1)} ms  max=${s[s.length - 1].toFixed(1)} ms`);
}

// From the start of a page load to the blocks painted.
async function pageLoads(params, selectors) {
  const { page, context } = await openPage(browser, {
    width: 1440,
    height: 900,
  });
  await page.addInitScript(paintedScript(selectors));
  const times = [];
  for (let i = 0; i < RUNS + 1; i++) {
    await page.goto(server.at(params));
    const t = await page.evaluate(() => window.__painted);
    if (i > 0) times.push(t); // the first load warms the study service and the page cache
  }
  await context.close();
  return times;
}

// From a click on the shell's `button` (by its text) on the devotional page to `selectors` painted.
async function shellNavigations(button, selectors) {
  const { page, context } = await openPage(browser, { width: 1440, height: 900 });
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    await page.goto(server.at('tab=devocional'));
    await page.getByText('Meditação da').first().waitFor();
    times.push(
      await page.evaluate(
        async ([text, sel]) => {
          const start = performance.now();
          [...document.querySelectorAll('nav button, .chips button')].find((b) => b.textContent?.trim() === text)?.click();
          await new Promise((resolve) => {
            const check = () =>
              sel.every((s) => document.querySelector(s)) ? requestAnimationFrame(resolve) : requestAnimationFrame(check);
            check();
          });
          return performance.now() - start;
        },
        [button, selectors],
      ),
    );
  }
  await context.close();
  return times;
}

try {
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  const today = new Date();
  const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const start = new Date(today);
  start.setDate(start.getDate() - 400);
  await rpc('startPlan', 'mcheyne', iso(start));
  for (let day = 1; day <= 300; day++) await rpc('setPlanDay', 'mcheyne', day, true, iso(today));
  for (let i = 0; i < 20; i++)
    await rpc('createNote', {
      book: 45,
      chapter: 8,
      verseStart: i + 1,
      body: `Nota ${i}`,
    });

  report('home_page_load_painted       ', await pageLoads('', HOME_BLOCKS));
  report('home_shell_navigation_painted', await shellNavigations('Início', HOME_BLOCKS));
  report('plans_page_load_painted      ', await pageLoads('tab=planos', PLAN_BLOCKS));
  report('plans_shell_navigation_painted', await shellNavigations('Planos', PLAN_BLOCKS));
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(server.dataDir, { recursive: true, force: true });
}
