// Pictures of the notes page over a long list (3,000 notes, sermons among them, ink in some
// chapters): its first screen, scrolled far down, and filtered; light and dark, wide and narrow.
// Not a test; it checks nothing.
//
//   node ui/e2e/notes_page_shots.mjs [folder]   (default build/shots; environment as for notes_shots.mjs)

import { dataDirWithPacks, launchBrowser, openPage, shotPacks, shotsFolder, startServer } from './harness.mjs';

const { shoot } = shotsFolder();
const packs = shotPacks();
const server = await startServer({ dataDir: dataDirWithPacks(packs) });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

const WORDS = ['graça', 'fé', 'esperança', 'Espírito', 'Cristo', 'aliança', 'perdão', 'oração', 'caminho', 'promessa'];
const notes = [];
const inks = [];
for (let i = 0; i < 3000; i++) {
  const sermon = i % 9 === 0;
  const words = Array.from({ length: 12 + (i % 30) }, (_, k) => WORDS[(i * 7 + k * 3) % WORDS.length]).join(' ');
  const book = [45, 43, 19, 1, 40][i % 5];
  notes.push({
    id: `shot-${i}`,
    book,
    chapter: 1 + (i % 12),
    verseStart: 1 + (i % 20),
    verseEnd: 1 + (i % 20) + (i % 3),
    body: sermon ? '' : `# ${words.split(' ').slice(0, 4).join(' ')}\n**${words}**`,
    kind: sermon ? 'sermon_heard' : 'note',
    eventDate: sermon ? '2026-11-15' : null,
    source: sermon ? 'Pr. João, Igreja Central' : null,
    createdAt: 1_790_000_000_000 + i * 60_000,
    updatedAt: 1_790_000_000_000 + i * 60_000,
    deletedAt: null,
  });
  if (i % 40 === 0)
    inks.push({
      id: `ink-${i}`,
      book,
      chapter: 1 + (i % 12),
      verse: 1,
      kind: 'pen',
      color: '#1E40AF',
      width: 2.5,
      data: '{"pts":[[10,20,50],[30,40,50]]}',
      updatedAt: 1,
      deletedAt: null,
    });
}
await rpc('importSync', JSON.stringify({ format: 'kalamo-sync', version: 1, notes, inks }));

try {
  for (const [size, theme] of [
    [{ width: 1440, height: 900 }, 'light'],
    [{ width: 1440, height: 900 }, 'dark'],
    [{ width: 390, height: 844 }, 'light'],
    [{ width: 390, height: 844 }, 'dark'],
  ]) {
    await rpc('device.set', 'kalamo.onboarding-done', '1');
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
    await rpc('setPref', 'reading_theme', null);
    const { page, context } = await openPage(browser, { ...size, colorScheme: theme });
    const name = (what) => `notes-page-${what}-${size.width}-${theme}`;
    await page.goto(server.at('tab=notas'));
    await page.locator('.note-row').first().waitFor();
    await shoot(page, name('first'));
    await page.evaluate(() => window.scrollTo(0, 96 * 2400));
    await page.locator('.note-row', { hasText: 'Salmos' }).first().waitFor();
    await page.waitForFunction(() => document.querySelectorAll('.note-row-pending').length === 0);
    await shoot(page, name('deep'));
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.getByLabel('Buscar nas notas').fill('salmos 1');
    await page.waitForFunction(() => {
      const refs = [...document.querySelectorAll('.note-row-ref')];
      return refs.length > 0 && refs.every((r) => r.textContent.startsWith('Salmos 1'));
    });
    await shoot(page, name('search'));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
