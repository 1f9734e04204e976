// The search page in a real browser against `kalamo serve` with the Bible packs built from the
// open content (Bíblia Livre, WEB, KJV, Tischendorf, WLC).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { dataDirWith, defaultPacks } from './day_harness.mjs';
import { contentDeskForFile, contentPacks, launchBrowser, openPage, serves, startServer } from './harness.mjs';

const skip = !serves('searchVerses') ? 'this build has no searchVerses' : contentPacks() ? false : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

const desk = contentDeskForFile(packs);
const rpc = (method, ...args) => desk.rpc(method, ...args);
const fresh = (prefs, options) => desk.fresh(prefs, options ?? { width: 1440, height: 900 });

const heading = (page) => page.locator('main h1').first().textContent();
const total = (page) => page.locator('.search-total').textContent();
const number = (text) => Number(text.replace(/\D/g, ''));

describe('search page', { skip }, () => {
  test('Enter shows every hit with its total; a bar filters to its book; a hit opens the verse and Back returns', async () => {
    const { page, context, problems } = await fresh();
    await page.goto(desk.server.at());
    await page.locator('main h1').waitFor();
    const box = page.locator('header').getByRole('combobox', { name: 'Buscar' });
    await box.fill('amor');
    await page.keyboard.press('Enter');
    await page.waitForURL(/tab=busca&q=amor/);
    assert.equal(await heading(page), 'Resultados para “amor”');
    await page.locator('.hit-row').first().waitFor();

    // Every installed Bible is searched: the total is the sum of the bars, and "amor" is a whole
    // word, so no Amorite is among the hits.
    const all = number(await total(page));
    const bars = page.getByRole('group', { name: 'Versículos por livro' });
    const counts = await bars.locator('.book-bar-count').allTextContents();
    assert.equal(
      counts.reduce((s, c) => s + number(c), 0),
      all,
    );
    assert.ok(all > 100, `${all} hits`);
    const shown = await page.locator('.hit-row-text').allTextContents();
    assert.ok(shown.length >= 5 && shown.length < all, 'only the rows in view are drawn');
    assert.ok(shown.every((t) => !/amorreu/i.test(t)));
    const labels = await page.locator('.hit-row-text mark').allTextContents();
    assert.ok(labels.length > 0 && labels.every((m) => /^amor$/i.test(m)), labels.join(','));

    // A bar: the total and the list become that book's.
    const john = bars.getByRole('button', { name: /^João: / });
    const johnCount = number((await john.getAttribute('aria-label')).split(':')[1]);
    await john.click();
    await page.waitForFunction((n) => document.querySelector('.search-total')?.textContent === `${n} versículos`, johnCount);
    assert.equal(await john.getAttribute('aria-pressed'), 'true');
    const refs = await page.locator('.hit-row-ref').allTextContents();
    assert.ok(refs.length > 0 && refs.every((r) => r.startsWith('João ')), refs.join(','));

    // The first hit opens its chapter in its own version with the verse chosen; Back brings the
    // page back filtered as it was.
    const first = await page.locator('.hit-row').first();
    const ref = (await first.locator('.hit-row-ref').textContent()).split(' · ')[0];
    await first.click();
    await page.locator('.verses, .parallel').first().waitFor();
    const url = new URL(page.url());
    assert.equal(url.searchParams.get('ref'), ref.replace(/:\d+$/, ''));
    assert.ok(url.searchParams.get('v'));
    await page.goBack();
    await page.waitForURL(/tab=busca&q=amor/);
    await page.waitForFunction((n) => document.querySelector('.search-total')?.textContent === `${n} versículos`, johnCount);
    assert.equal(await bars.getByRole('button', { name: /^João: / }).getAttribute('aria-pressed'), 'true');

    // The prefix form finds more (amoroso, amorreus...); an English version finds nothing, and
    // the filters stay to undo it.
    await page.getByRole('button', { name: 'Todos os livros' }).click();
    await page.waitForFunction((n) => document.querySelector('.search-total')?.textContent !== `${n} versículos`, johnCount);
    await page.getByRole('button', { name: 'Começo de palavra' }).click();
    await page.waitForFunction((n) => Number(document.querySelector('.search-total')?.textContent.replace(/\D/g, '')) > n, all);
    await page.getByRole('button', { name: 'Palavra inteira' }).click();
    await page.getByLabel('Versão').selectOption('web');
    await page.locator('.search-results').getByText('Nada encontrado para “amor”.').waitFor();
    await page.getByLabel('Versão').selectOption('livre');
    await page.waitForFunction((n) => document.querySelector('.search-total')?.textContent === `${n} versículos`, all);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the list scrolls to its last hit, drawing the pages as they come into view', async () => {
    const { page, context } = await fresh();
    await page.goto(desk.server.at('tab=busca&q=senhor'));
    await page.locator('.hit-row').first().waitFor();
    const count = number(await total(page));
    assert.ok(count > 3000, `${count} hits`);
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.waitForFunction(
      (n) =>
        [...document.querySelectorAll('.hit-rows > li')].some(
          (li) => li.getAttribute('aria-rowindex') === String(n) && li.querySelector('.hit-row-ref'),
        ),
      count,
    );
    await context.close();
  });

  test('the notes tab, the passages a query names, and nothing found', async () => {
    const note = await rpc('createNote', {
      book: 45,
      chapter: 8,
      verseStart: 28,
      body: '',
      kind: 'sermon_heard',
      eventDate: '2025-03-02',
      source: 'Pr. Fábio, Igreja da Graça',
    });
    const { page, context } = await fresh();
    await page.goto(desk.server.at('tab=busca&q=graca'));
    await page.getByRole('tab', { name: /^Notas · / }).click();
    await page.locator('.note-hits .hit-row', { hasText: 'Romanos 8:28' }).waitFor();

    await page.goto(desk.server.at(`tab=busca&q=${encodeURIComponent('Jo 3:16, 18')}`));
    const passages = page.getByRole('group', { name: 'Passagens' });
    await passages.getByRole('button', { name: 'Ir para João 3:18' }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'João 3:18');

    await page.goto(desk.server.at('tab=busca&q=zzzqqq'));
    await page.getByText('Nada encontrado para “zzzqqq”.').waitFor();

    // The notes page folds accents and case as the search does, and finds the preacher.
    await page.goto(desk.server.at('tab=notas'));
    const search = page.getByLabel('Buscar nas notas');
    for (const text of ['fabio', 'GRACA', 'igreja da graça']) {
      await search.fill(text);
      await page.locator('.note-row', { hasText: 'Romanos 8:28' }).waitFor();
    }
    await search.fill('zzzqqq');
    await page.getByText('Nada com esse filtro').waitFor();
    await rpc('deleteNote', note.id);
    await context.close();
  });

  test('a search that fails says so and tries again', async () => {
    const { page, context } = await fresh();
    await page.route('**/rpc**', (route) => (route.request().postDataJSON()?.method === 'searchVerses' ? route.abort() : route.continue()));
    await page.goto(desk.server.at('tab=busca&q=amor'));
    await page.getByText('Não foi possível buscar “amor”.').waitFor();
    await page.unroute('**/rpc**');
    await page.getByRole('button', { name: 'Tentar de novo' }).click();
    await page.locator('.hit-row').first().waitFor();
    await context.close();
  });
});

describe('original-language search', { skip: skip || (defaultPacks() ? false : 'no content folder or pack builder') }, () => {
  test('a Strong number and a Greek word find the verses holding the number through the lexicon', async () => {
    const dataDir = dataDirWith((id) => ['livre', 'lexicon'].includes(id));
    const server = await startServer({ dataDir });
    const browser = await launchBrowser();
    try {
      const { page } = await openPage(browser, { width: 1440, height: 900 });
      await page.goto(server.at('tab=busca&q=g3056'));
      await page.locator('.hit-row').first().waitFor();
      assert.match(await page.locator('.search-original').textContent(), /^G3056 \S+ \(lógos\)/);
      const byNumber = number(await total(page));
      assert.ok(byNumber > 200, `${byNumber} verses`);
      await page.goto(server.at(`tab=busca&q=${encodeURIComponent('λογος')}`));
      await page.locator('.hit-row').first().waitFor();
      assert.match(await page.locator('.search-original').textContent(), /G3056/);
    } finally {
      await browser.close();
      await server.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
