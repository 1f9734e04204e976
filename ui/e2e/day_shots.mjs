// Pictures of the home, plans, devotional, hymnal and books pages for a person to look at, light
// and dark, wide and narrow, and of worship mode at 1920×1080. Not a test; it checks nothing.
//
//   node ui/e2e/day_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                         KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)

import { allPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { shotsFolder } from './harness.mjs';

const { shoot } = shotsFolder();
const server = await startServer({ dataDir: allPacks() });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);
await rpc('device.set', 'kalamo.onboarding-done', '1');
const today = new Date().toISOString().slice(0, 10);
await rpc('startPlan', 'mcheyne', today);
await rpc('setPlanDay', 'mcheyne', 1, true, today);

const PAGES = [
  ['home', '', 'Notas e sermões recentes'],
  ['plans', 'tab=planos', 'Plano de leitura'],
  ['devotional', 'tab=devocional', 'Meditação da'],
  ['hymnal', 'tab=hinario&h=christinsong&hino=12', 'Whosoever'],
  ['books', 'tab=livros', 'Livros reformados'],
  ['book-section', 'tab=livros&b=westminster-confession-of-faith&s=11', 'Justification'],
];

try {
  for (const [size, theme] of [
    [{ width: 1440, height: 900 }, 'light'],
    [{ width: 1440, height: 900 }, 'dark'],
    [{ width: 390, height: 844 }, 'light'],
    [{ width: 390, height: 844 }, 'dark'],
  ]) {
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ theme, pageTurn: false }));
    await rpc('setPref', 'reading_theme', null); // the database's setting would win over the device's
    const { page, context } = await openPage(browser, { ...size, colorScheme: theme });
    for (const [name, params, text] of PAGES) {
      await page.goto(server.at(params));
      await page.getByText(text).first().waitFor();
      await shoot(page, `${name}-${size.width}-${theme}`);
    }
    await page.goto(server.at());
    await page.getByRole('button', { name: /^Story: Hoje/ }).click();
    await page.getByRole('dialog').waitFor();
    await shoot(page, `story-${size.width}-${theme}`);
    await context.close();
  }
  const { page, context } = await openPage(browser, { width: 1920, height: 1080, colorScheme: 'dark' });
  await page.goto(server.at('tab=hinario&h=christinsong&hino=12'));
  await page.getByRole('button', { name: 'Modo culto' }).click();
  await page.getByRole('dialog', { name: /Modo culto/ }).waitFor();
  await shoot(page, 'worship-1920');
  await page.keyboard.press('ArrowRight');
  await shoot(page, 'worship-1920-chorus');
  await context.close();
} finally {
  await browser.close();
  await server.stop();
}
