// The commentaries imported from the Debian SWORD modules (tdavid, scofield) in a real browser:
// the verse tools' "Comentários" tab with each commentary's entries and licence, a reference
// inside an entry opening in the reader, and the reader's "Comentário" column following the
// chapter and the scrolling. Skipped when the modules are not installed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, launchBrowser, openPage, serves, startServer } from './day_harness.mjs';

const PACKS = ['livre', 'web', 'tdavid', 'scofield'];
const cache = serves('getCommentary') ? defaultPacks() : null;
const skip = !cache
  ? 'no content folder, pack builder or getCommentary'
  : !fs.existsSync(path.join(cache, 'tdavid.db')) || !fs.existsSync(path.join(cache, 'scofield.db'))
    ? 'the SWORD modules are not installed (sword-comm-tdavid, sword-comm-scofield)'
    : false;

let server;
let browser;
let dataDir;
before(async () => {
  if (skip) return;
  dataDir = dataDirWith((id) => PACKS.includes(id));
  server = await startServer({ dataDir });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
});

const rpc = (method, ...args) => server.value(method, ...args);

// The device value once the page's write has arrived (writes cross the bridge after the click).
async function stored(page, key, value) {
  for (let i = 0; i < 400; i++) {
    if ((await rpc('device.snapshot'))[key] === value) return value;
    await page.waitForTimeout(25);
  }
  return (await rpc('device.snapshot'))[key];
}

beforeEach(async () => {
  if (!server) return;
  for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
});

async function open(page, ref) {
  await page.goto(server.at(`ref=${encodeURIComponent(ref)}&v=livre`));
  await page.locator('.desk-reader [data-verse]').first().waitFor();
}

describe('commentaries', { skip }, () => {
  test('Salmos 119:105: each commentary with its licence, the entries on the verse, a reference opens', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'Salmos 119');
    await page.getByRole('button', { name: 'Abrir o versículo 105' }).click();
    const tools = page.getByRole('region', { name: 'Versículo 105' });
    await tools.getByRole('tab', { name: 'Comentários' }).click();
    const spurgeon = tools.getByRole('region', { name: "C. H. Spurgeon's Treasury of David" });
    await spurgeon.getByText('Public Domain · C. H. Spurgeon').waitFor();
    // Every entry shown above the fold covers verse 105; the whole-psalm ones wait folded.
    const places = await spurgeon.locator('.cm-entry > .cm-entry-head .cm-place').allTextContents();
    const onVerse = places.filter((p) => p !== 'Salmos 119');
    assert.ok(onVerse.length >= 3, places.join(', '));
    for (const p of onVerse) {
      const [, from, to] = p.match(/^Salmos 119:(\d+)(?:-(\d+))?$/);
      assert.ok(Number(from) <= 105 && 105 <= Number(to ?? from), p);
    }
    await spurgeon.getByText(/^Sobre o capítulo inteiro/).click();
    await spurgeon.locator('details[open] .cm-entry').first().waitFor();
    await tools
      .getByRole('region', { name: /Scofield/ })
      .getByText('Sem comentário para este versículo.')
      .waitFor();
    assert.equal(await stored(page, 'kalamo.verse-tab', 'commentary'), 'commentary');

    // A reference inside the first entry on the verse opens in the reader.
    const link = spurgeon.locator('.cm-link').first();
    const ref = (await link.getAttribute('title')).replace(/^Abrir /, '');
    await link.click();
    await page.waitForFunction((r) => document.querySelector('.reader-titles h1')?.textContent.startsWith(r.split(':')[0]), ref);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the column sits beside the text, follows the chapter turn and the scrolling', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await rpc('device.set', 'kalamo.commentary-column', 'tdavid');
    await open(page, 'Salmos 23');
    const column = page.getByRole('complementary', { name: 'Comentário' });
    await column.getByRole('combobox', { name: 'Escolher o comentário' }).waitFor();
    assert.equal(await column.getByRole('combobox').inputValue(), 'tdavid');
    await column
      .locator('.cm-place', { hasText: /^Salmos 23:1$/ })
      .first()
      .waitFor();

    // The next chapter brings its own entries.
    await page
      .getByRole('button', { name: /Próximo/ })
      .first()
      .click();
    await page.waitForFunction(() => document.querySelector('.reader-titles h1')?.textContent.includes('24'));
    await column
      .locator('.cm-place', { hasText: /^Salmos 24:/ })
      .first()
      .waitFor();

    // Scrolling the text brings the entry on the first verse in view to the top of the column.
    await open(page, 'Salmos 119');
    await column
      .locator('.cm-place', { hasText: /^Salmos 119:\d/ })
      .first()
      .waitFor();
    await page.locator('.desk-reader [data-verse="100"]').evaluate((el) => el.scrollIntoView({ block: 'start' }));
    await page.evaluate(() => window.scrollBy(0, -160));
    // The entry at the top of the column is on the first verse in view, or (when no entry is
    // on it) the last one starting before it.
    await page.waitForFunction(() => {
      const col = document.querySelector('.cm-column');
      const top = col.getBoundingClientRect().top;
      const row = [...document.querySelectorAll('.desk-reader [data-verse]')].find((r) => r.getBoundingClientRect().bottom > top);
      const verse = Number(row.dataset.verse);
      const range = (e) => {
        const m = e.querySelector('.cm-place').textContent.match(/^Salmos 119:(\d+)(?:-(\d+))?$/);
        return m ? [Number(m[1]), Number(m[2] ?? m[1])] : null;
      };
      const entries = [...col.querySelectorAll('[data-entry]')].map((e) => ({ e, r: range(e) })).filter((x) => x.r);
      const shown = entries.find((x) => x.e.getBoundingClientRect().bottom > top + 40);
      const on = entries.find((x) => x.r[0] <= verse && verse <= x.r[1]) ?? entries.filter((x) => x.r[0] <= verse).pop();
      return verse > 90 && shown && on && shown.r[0] === on.r[0] && shown.r[1] === on.r[1];
    });

    // The column choice is kept on the device; closing it removes the column.
    await column.getByRole('combobox').selectOption('scofield');
    await column.getByText(/^Public Domain · Scofield/).waitFor();
    assert.equal(await stored(page, 'kalamo.commentary-column', 'scofield'), 'scofield');
    await column.getByRole('button', { name: 'Fechar o comentário' }).click();
    await column.waitFor({ state: 'detached' });
    assert.equal(await stored(page, 'kalamo.commentary-column', ''), '');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('narrow study mode: each entry below the verse it starts on, the chapter-wide ones above', async () => {
    const { page, context, problems } = await openPage(browser, { width: 390, height: 844 });
    await page.goto(server.at(`ref=${encodeURIComponent('Salmos 23')}&v=livre`));
    await page.locator('.desk-narrow [data-verse]').first().waitFor();
    const tools = page.locator('.narrow-tools');
    await tools.getByRole('button', { name: 'Comentário' }).click();
    const bar = page.getByRole('region', { name: 'Comentário' });
    await bar.getByRole('combobox', { name: 'Escolher o comentário' }).selectOption('tdavid');
    await bar.getByText(/^Public Domain · C. H. Spurgeon/).waitFor();
    const first = page.locator('li.cm-below[aria-label="Comentário sobre o versículo 1"]');
    await first.waitFor();
    // A long entry waits folded under its place; it opens.
    const fold = first.locator('details.cm-below-fold').first();
    if ((await fold.count()) > 0) await fold.locator('summary').click();
    await first
      .locator('.cm-place', { hasText: /^Salmos 23:1$/ })
      .first()
      .waitFor();
    // Every block sits right after its verse row, and holds entries starting at or after it.
    const placed = await page.locator('.verses li.cm-below').evaluateAll((items) =>
      items.map((li) => ({
        after: Number(li.previousElementSibling?.dataset.verse),
        starts: [...li.querySelectorAll('.cm-place')].map((p) => Number(p.textContent.match(/^Salmos 23:(\d+)/)?.[1])),
      })),
    );
    assert.ok(placed.length >= 3, JSON.stringify(placed));
    for (const p of placed) for (const v of p.starts) assert.ok(v >= p.after, JSON.stringify(p));
    assert.equal(await stored(page, 'kalamo.commentary-column', 'tdavid'), 'tdavid');
    // Nothing of it widens the page (a long commentary name in the chooser included).
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);

    // Another commentary, then the reading mode: no entries between the verses there.
    await bar.getByRole('combobox').selectOption('scofield');
    await bar.getByText(/^Public Domain · Scofield/).waitFor();
    await tools.getByRole('button', { name: 'Leitura' }).click();
    await tools.getByRole('button', { name: 'Comentário' }).waitFor({ state: 'detached' });
    assert.equal(await page.locator('.cm-below, .cm-below-bar').count(), 0);
    await tools.getByRole('button', { name: 'Estudo' }).click();
    await bar.getByRole('button', { name: 'Fechar o comentário' }).click();
    await bar.waitFor({ state: 'detached' });
    assert.equal(await page.locator('.cm-below').count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the search page searches the commentaries in a tab of their own, across all or in one', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await page.goto(server.at('tab=busca&q=shepherd'));
    await page.getByRole('tab', { name: /^Comentários · \d+/ }).click();
    const hits = page.getByRole('list', { name: 'Comentários encontrados' });
    const names = async () => (await hits.locator('.hit-row-ref .muted').allTextContents()).map((t) => t.replace(/^ · /, ''));
    await hits.locator('mark').first().waitFor();
    assert.deepEqual(new Set(await names()), new Set(["C. H. Spurgeon's Treasury of David", 'Scofield Reference Notes, 1917 Edition']));
    await page.getByRole('group', { name: 'Comentários' }).getByRole('button', { name: 'Scofield Reference Notes, 1917 Edition' }).click();
    await page.waitForFunction(() => {
      const shown = [...document.querySelectorAll('.commentary-hits .hit-row-ref .muted')];
      return shown.length > 0 && shown.every((n) => n.textContent.includes('Scofield'));
    });
    // A hit opens its verse in the reader.
    const first = hits.locator('.hit-row').first();
    const ref = (await first.locator('.hit-row-ref').innerText()).split(' · ')[0];
    await first.click();
    await page.waitForFunction((r) => document.querySelector('.reader-titles h1')?.textContent.startsWith(r.split(':')[0]), ref);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
