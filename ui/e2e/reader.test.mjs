// The reader and the search box in a real browser against `kalamo serve` with Bible packs built
// from the open content (Bíblia Livre, WEB, KJV, Tischendorf, WLC).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { contentDeskForFile, contentPacks, serves } from './harness.mjs';

const skip = !serves('getPassage') ? 'this build has no getPassage' : contentPacks() ? false : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

const desk = contentDeskForFile(packs);
const rpc = (method, ...args) => desk.rpc(method, ...args);
// A fresh device store (onboarding seen) with the given reading preferences.
const fresh = (prefs, options) => desk.fresh(prefs, options);

async function open(page, params) {
  await page.goto(desk.server.at(params));
  await page.locator('.verses, .parallel, .passage-failure').first().waitFor();
}

const title = (page) => page.locator('main h1').first().textContent();
const verseButton = (page, n) => page.getByRole('button', { name: `Abrir o versículo ${n}`, exact: true });
const pressed = (page) =>
  page
    .locator('.turn-frame > :not(.page-leaf) button.verse-num[aria-pressed="true"]')
    .evaluateAll((bs) => bs.map((b) => Number(b.textContent)));
const q = (params) => new URLSearchParams(params).toString();

describe('reader', { skip }, () => {
  test('read mode: Romanos 8 flows as a paragraph with a drop number, Salmos 23 keeps one verse per line', async () => {
    const { page, context, problems } = await fresh({ mode: 'read' });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    assert.equal(await title(page), 'Romanos 8');
    assert.equal(await page.locator('p.verses.paragraph').count(), 1);
    assert.equal(await page.locator('p.verses.paragraph button.verse-num.drop').textContent(), '1');
    assert.equal(await page.locator('button.verse-num.drop').count(), 1);
    assert.equal(await page.locator('.verse-line').count(), 0);

    await open(page, q({ ref: 'Salmos 23', v: 'livre' }));
    assert.equal(await page.locator('p.verses.paragraph').count(), 0);
    assert.equal(await page.locator('ol.verses.study.poetry > li.verse-line').count(), 6);
    // the divine name in small capitals
    assert.ok((await page.locator('.verse-line .divine-name').count()) > 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('Shift-selection 3→7, then clicking 7 leaves 3–6 with 6 primary', async () => {
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await verseButton(page, 3).click();
    await verseButton(page, 7).click({ modifiers: ['Shift'] });
    assert.deepEqual(await pressed(page), [3, 4, 5, 6, 7]);
    const bar = page.getByRole('toolbar', { name: 'Ações do versículo' });
    assert.equal(await bar.locator('.va-ref').textContent(), 'Romanos 8:3-7');
    assert.equal(await bar.locator('.va-count').textContent(), '5 versículos');
    await verseButton(page, 7).click();
    assert.deepEqual(await pressed(page), [3, 4, 5, 6]);
    // 6 is primary: Shift-clicking 9 extends from it
    await verseButton(page, 9).click({ modifiers: ['Shift'] });
    assert.deepEqual(await pressed(page), [3, 4, 5, 6, 7, 8, 9]);
    // the tool buttons record their request for the verse tools
    await bar.getByRole('button', { name: 'Referências' }).click();
    assert.equal(await page.locator('.notes-slot').getAttribute('data-tool'), 'xref');
    await bar.getByRole('button', { name: 'Limpar a seleção' }).click();
    await bar.waitFor({ state: 'detached' });
    assert.equal(await page.locator('.notes-slot').getAttribute('data-tool'), null);
    await context.close();
  });

  test('copying verses 1, 2 and 4 puts the numbered verses, the compressed reference and the version on the clipboard, and says so', async () => {
    const { page, context } = await fresh();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: desk.server.origin });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    for (const n of [1, 2, 4]) await verseButton(page, n).click();
    const bar = page.getByRole('toolbar', { name: 'Ações do versículo' });
    await bar.getByRole('button', { name: 'Copiar' }).click();
    await bar.getByRole('button', { name: 'Copiado' }).waitFor();
    const passage = await rpc('getPassage', { ref: 'Romanos 8', version: 'livre', parallel: [] });
    const text = (v) => passage.rows.find((r) => r.verse === v).texts.livre.trim();
    assert.equal(
      await page.evaluate(() => navigator.clipboard.readText()),
      `“1 ${text(1)} 2 ${text(2)} 4 ${text(4)}” — Romanos 8:1-2, 4 (BLIVRE)`,
    );
    assert.equal(await bar.getByRole('status').textContent(), 'Romanos 8:1-2, 4 (BLIVRE) copiado.');
    await bar.getByRole('button', { name: 'Copiar' }).waitFor();
    assert.equal(await bar.getByRole('status').textContent(), '');
    await context.close();
  });

  test('a highlight from the actions bar survives a reload; choosing it again clears it', async () => {
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await verseButton(page, 5).click();
    await verseButton(page, 6).click();
    // the actions bar's row (the verse tools have one of the same name)
    const colors = page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('group', { name: 'Grifar' });
    await colors.getByRole('button', { name: 'Verde' }).click();
    const verse = (n) => page.locator(`.turn-frame li[data-verse="${n}"]`);
    await page.waitForFunction(() => document.querySelector('li[data-verse="6"]')?.dataset.highlight === 'green');
    assert.equal(await colors.getByRole('button', { name: 'Verde' }).getAttribute('aria-pressed'), 'true');

    await page.reload();
    await verse(5).waitFor();
    assert.equal(await verse(5).getAttribute('data-highlight'), 'green');
    assert.equal(await verse(6).getAttribute('data-highlight'), 'green');
    assert.equal(await verse(7).getAttribute('data-highlight'), null);

    await verseButton(page, 5).click();
    await page
      .getByRole('toolbar', { name: 'Ações do versículo' })
      .getByRole('group', { name: 'Grifar' })
      .getByRole('button', { name: 'Verde' })
      .click();
    await page.waitForFunction(() => !document.querySelector('li[data-verse="5"]')?.dataset.highlight);
    const marks = (await rpc('getPassage', { ref: 'Romanos 8', version: 'livre', parallel: [] })).marks;
    assert.deepEqual(
      marks.map((m) => [m.verse, m.color]),
      [[6, 'green']],
    );
    await rpc('clearMark', { book: 45, chapter: 8, verse: 6 }, 'highlight');
    await context.close();
  });

  test('"Próximo" from Malaquias 4 opens Mateus 1; "Anterior" is disabled on Gênesis 1', async () => {
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Malaquias 4', v: 'livre' }));
    await page.getByRole('button', { name: 'Próximo', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Mateus 1');
    assert.equal(new URL(page.url()).searchParams.get('ref'), 'Mateus 1');
    assert.equal(new URL(page.url()).searchParams.get('v'), 'livre');
    // The last reading is stored once the page is idle after drawing the chapter.
    const deadline = Date.now() + 5000;
    while ((await rpc('getPrefs', ['last_ref'])).last_ref !== 'Mateus 1' && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 50));
    assert.equal((await rpc('getPrefs', ['last_ref'])).last_ref, 'Mateus 1');
    await page.getByRole('button', { name: 'Anterior', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Malaquias 4');

    await open(page, q({ ref: 'Gênesis 1', v: 'livre' }));
    assert.equal(await page.getByRole('button', { name: 'Anterior', exact: true }).isDisabled(), true);
    await context.close();
  });

  test('the next chapter is read ahead, yet a note written on it meanwhile shows when it opens', async () => {
    const { page, context } = await fresh();
    const readAhead = page.waitForResponse((r) => r.url().includes('/rpc') && (r.request().postData() ?? '').includes('"Filipenses 2"'));
    await open(page, q({ ref: 'Filipenses 1', v: 'livre' }));
    await readAhead;
    await rpc('createNote', { book: 50, chapter: 2, verseStart: 5, body: 'Escrita depois da leitura antecipada' });
    await page.getByRole('button', { name: 'Próximo', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Filipenses 2');
    await page.locator('.note-card', { hasText: 'Escrita depois da leitura antecipada' }).waitFor();
    await context.close();
  });

  // What loads after the chapter (the listen player above the verses) holds its place from the
  // first frame the fonts are in: the text never moves under the reader's eyes.
  test('the verses stay where they were first drawn while the rest of the desk loads', async () => {
    const { page, context, problems } = await fresh({ mode: 'study' });
    await page.addInitScript(() => {
      window.tops = [];
      // From the fonts the first drawn chapter asked for: a font arriving may move the text, once.
      let fonts = null;
      const watch = () => {
        const verse = document.querySelector('.ink-surface [data-verse="1"]');
        if (verse && !fonts) fonts = document.fonts.ready.then(() => (fonts = 'in'));
        if (verse && fonts === 'in') window.tops.push(Math.round(verse.getBoundingClientRect().top));
        if (window.tops.length < 90) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await page.waitForFunction(() => window.tops.length >= 90, null, { timeout: 10000 });
    const tops = await page.evaluate(() => window.tops);
    assert.deepEqual([...new Set(tops)], [tops[0]], `the first verse moved: ${tops.join(' ')}`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('pages turned one after another never show the chapter before again', async () => {
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Romanos 1', v: 'livre', p: 'web' }));
    await page.evaluate(() => {
      window.titles = [document.querySelector('main h1').textContent];
      new MutationObserver(() => {
        const title = document.querySelector('main h1')?.textContent;
        if (title && title !== window.titles.at(-1)) window.titles.push(title);
      }).observe(document.querySelector('main'), { subtree: true, childList: true, characterData: true });
    });
    await page.locator('.reader-titles h1').click();
    const expected = ['Romanos 1'];
    for (let chapter = 2; chapter <= 9; chapter++) {
      expected.push(`Romanos ${chapter}`);
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction((title) => document.querySelector('main h1')?.textContent === title, `Romanos ${chapter}`);
      await page.waitForTimeout(60);
    }
    // What is read again once the page is idle has landed too.
    await page.waitForTimeout(800);
    assert.deepEqual(await page.evaluate(() => window.titles), expected);
    await context.close();
  });

  test('keys: k from nothing selects the last verse, j/k walk and stop at 1, h toggles yellow, arrows turn chapters', async () => {
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await page.keyboard.press('k');
    assert.deepEqual(await pressed(page), [39]);
    await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Limpar a seleção' }).click();
    await page.keyboard.press('j');
    assert.deepEqual(await pressed(page), [1]);
    await page.keyboard.press('k');
    assert.deepEqual(await pressed(page), [1]);
    await page.keyboard.press('j');
    await page.keyboard.press('j');
    assert.deepEqual(await pressed(page), [3]);
    await page.keyboard.press('h');
    await page.waitForFunction(() => document.querySelector('li[data-verse="3"]')?.dataset.highlight === 'yellow');
    await page.keyboard.press('h');
    await page.waitForFunction(() => !document.querySelector('li[data-verse="3"]')?.dataset.highlight);
    // keys typed into a field stay there
    await page.getByRole('combobox', { name: 'Buscar' }).click();
    await page.keyboard.type('jk');
    assert.deepEqual(await pressed(page), [3]);
    await page.locator('.reader-titles h1').click();
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Romanos 9');
    await context.close();
  });

  test('n = 50 on a 30-verse chapter asks for a note on verse 30 and leaves the address', async () => {
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Gênesis 38', v: 'livre', n: '50' }));
    const composer = page.getByRole('form', { name: 'Nova nota' });
    await composer.waitFor();
    assert.equal(await composer.getByLabel('Versículo inicial').inputValue(), '30');
    assert.equal(await composer.getByLabel('Versículo final').inputValue(), '30');
    await page.waitForFunction(() => !new URL(location.href).searchParams.has('n'));
    assert.equal(new URL(page.url()).searchParams.get('ref'), 'Gênesis 38');
    await context.close();
  });

  test('parallel columns: three parallels hide "+ Comparar versão"; removing one brings it back', async () => {
    const { page, context, problems } = await fresh();
    await open(page, q({ ref: 'Romanos 8', v: 'livre', p: 'web,kjv' }));
    const picker = page.getByRole('combobox', { name: 'Adicionar versão em paralelo' });
    const headers = () => page.locator('.parallel-head [role="columnheader"]').evaluateAll((hs) => hs.map((h) => h.firstChild.textContent));
    assert.deepEqual(await headers(), ['Bíblia Livre', 'WEB', 'KJV']);
    await picker.selectOption('tischendorf');
    await page.waitForFunction(() => new URL(location.href).searchParams.get('p') === 'web,kjv,tischendorf');
    await page.locator('.parallel-head [role="columnheader"]').nth(3).waitFor();
    assert.deepEqual(await headers(), ['Bíblia Livre', 'WEB', 'KJV', 'Tischendorf']);
    assert.equal(await picker.count(), 0);
    // each column in its own language
    assert.equal(await page.locator('.parallel-row.verse').first().locator('[role="cell"]').nth(3).getAttribute('lang'), 'grc');
    await page.getByRole('button', { name: 'Remover KJV' }).click();
    await picker.waitFor();
    assert.deepEqual(await headers(), ['Bíblia Livre', 'WEB', 'Tischendorf']);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the wide desk: library, versions, footer, note markers, missing verses and the numbering notice', async () => {
    const note = await rpc('createNote', { book: 40, chapter: 18, verseStart: 2, body: 'Como crianças.' });
    const { page, context, problems } = await fresh({ mode: 'study' }, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Mateus 18', v: 'livre', p: 'tischendorf' }));

    // a verse the Greek column lacks, in that column's own language
    const cell = page.locator('.parallel-row.verse[data-verse="11"] [role="cell"]').nth(1);
    assert.equal(await cell.textContent(), '—');
    assert.equal(await cell.getAttribute('lang'), 'grc');

    // the note marker and the chip that hides it
    const marker = page.getByRole('button', { name: '1 nota neste versículo' });
    assert.equal(await marker.count(), 1);
    const chip = page.getByRole('button', { name: 'Mostrar versículos com nota' });
    await chip.click();
    assert.equal(await chip.getAttribute('aria-pressed'), 'false');
    assert.equal(await marker.count(), 0);

    // footer progress from 1280 px
    await page.getByRole('progressbar', { name: 'Capítulo 18 de 28' }).waitFor();
    assert.equal(await page.locator('.progress-text').textContent(), '18 de 28');

    // the library sidebar
    const library = page.getByRole('complementary', { name: 'Biblioteca e versões' });
    const books = library.getByRole('region', { name: 'Biblioteca' });
    assert.match(await books.locator('h2').textContent(), /66 livros/);
    for (const heading of ['Antigo Testamento', 'Novo Testamento']) await books.getByRole('heading', { name: heading }).waitFor();
    assert.equal(await books.getByRole('button', { name: /^Mateus\b/ }).getAttribute('aria-current'), 'true');
    assert.match(await library.locator('.lib-local').textContent(), /5 versões · 4 idiomas/);
    await books.getByRole('button', { name: /^Marcos\b/ }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Marcos 1');
    await library.locator('summary', { hasText: 'Inglês' }).click(); // only the main version's language starts open
    await library.getByRole('button', { name: 'KJV' }).click();
    await page.waitForFunction(() => new URL(location.href).searchParams.get('v') === 'kjv');
    // the picker follows once the passage in that version has loaded
    await page.waitForFunction(() => document.querySelector('select[aria-label="Versão principal"]')?.value === 'kjv');

    // a verse with no text in the main version, and a chapter numbered differently
    await open(page, q({ ref: 'Atos 28', v: 'livre' }));
    assert.equal(await page.locator('.verse[data-verse="29"] .no-text').textContent(), '(sem texto neste versículo nesta versão)');
    assert.equal(await page.getByRole('note').count(), 0);
    await open(page, q({ ref: '3 João 1', v: 'livre', p: 'web' }));
    assert.equal(
      await page.getByRole('note').textContent(),
      'A numeração de WEB, Tischendorf difere da padrão neste capítulo: os versículos lado a lado podem não corresponder.',
    );
    assert.deepEqual(problems, []);
    await context.close();

    // no progress bar below 1280 px
    const narrower = await fresh({ mode: 'study' }, { width: 1100, height: 800 });
    await open(narrower.page, q({ ref: 'Mateus 18', v: 'livre' }));
    assert.equal(await narrower.page.getByRole('progressbar').count(), 0);
    await narrower.context.close();
    await rpc('deleteNote', note.id);
  });

  test('the narrow desk: section tabs, versions below the text, the nearby strip, "Nota" and the library tab', async () => {
    const { page, context, problems } = await fresh({ mode: 'study' }, { width: 700, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre', p: 'web' }));
    const tabs = page.getByRole('tablist', { name: 'Seções da mesa de estudo' });
    const selectedTab = () => tabs.locator('[aria-selected="true"]').textContent();
    assert.deepEqual(await tabs.getByRole('tab').allTextContents(), ['Ler', 'Notas', 'Criar', 'Bíblia']);
    assert.equal(await selectedTab(), 'Ler');

    // never columns: a parallel version is listed below the text while comparing
    assert.equal(await page.locator('.parallel').count(), 0);
    const web = page.locator('.narrow-parallel', { hasText: 'WEB · Inglês' });
    await web.waitFor();
    await page.getByRole('button', { name: 'Ocultar versões' }).click();
    assert.equal(await web.count(), 0);
    await page.getByRole('button', { name: 'Comparar versões' }).click();
    await web.getByRole('button', { name: 'Remover WEB' }).click();
    await page.waitForFunction(() => !new URL(location.href).searchParams.has('p'));

    // the nearby strip from 600 px
    const strip = page.getByRole('navigation', { name: 'Capítulos de perto' });
    assert.deepEqual(await strip.getByRole('button').allTextContents(), ['5', '6', '7', '8', '9', '10', '11']);
    assert.equal(await strip.getByRole('button', { name: 'Romanos 8' }).getAttribute('aria-current'), 'true');
    assert.match(await strip.textContent(), /Capítulo 8 de 16/);
    await strip.getByRole('button', { name: 'Romanos 10' }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Romanos 10');

    // "Nota" asks for a note on the opened range (verse 1 for a whole chapter) and shows the notes tab
    await page.getByRole('button', { name: 'Nota', exact: true }).click();
    assert.equal(await selectedTab(), 'Notas');
    const composer = page.getByRole('form', { name: 'Nova nota' });
    assert.equal(await composer.locator('h3').textContent(), 'Nova nota · Romanos 10');
    assert.equal(await composer.getByLabel('Versículo inicial').inputValue(), '1');

    // a book chosen in the library tab opens in "Ler"
    await tabs.getByRole('tab', { name: 'Bíblia' }).click();
    await page
      .getByRole('tabpanel', { name: 'Bíblia' })
      .getByRole('button', { name: /^Gálatas\b/ })
      .click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Gálatas 1');
    assert.equal(await selectedTab(), 'Ler');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('failures show the card with the message and its buttons', async () => {
    const { page, context } = await fresh();
    for (const [ref, message] of [
      ['Xyzzy 1', 'Não entendi a referência “Xyzzy 1”. Tente, por exemplo, “Romanos 8:1-4” ou “Jo 3:16”.'],
      ['Romanos 99', 'Romanos tem 16 capítulos.'],
      ['Carta de Jeremias 1', 'Nenhuma versão instalada contém Carta de Jeremias.'],
    ]) {
      await open(page, q({ ref }));
      assert.equal(await title(page), 'Passagem não encontrada');
      assert.equal(await page.getByRole('alert').textContent(), message);
    }
    await page.getByRole('button', { name: 'Tentar de novo' }).click();
    await page.locator('.passage-failure').waitFor();
    await page.getByRole('button', { name: 'Ir para Romanos 8:1-4' }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Romanos 8:1–4');

    // A version that is not installed is no failure: the passage opens in the default one.
    await open(page, q({ ref: 'Romanos 8', v: 'naoinstalada' }));
    assert.equal(await title(page), 'Romanos 8');
    assert.equal(await page.locator('.passage-failure').count(), 0);
    assert.equal(await page.getByRole('combobox', { name: 'Versão principal' }).inputValue(), 'livre');
    await context.close();
  });

  test('with reduced motion a chapter change never animates; without it the page turns', async () => {
    for (const [reducedMotion, turns] of [
      ['reduce', false],
      ['no-preference', true],
    ]) {
      const { page, context } = await fresh({ pageTurn: true }, { reducedMotion });
      await page.addInitScript(() => {
        window.__leaves = 0;
        new MutationObserver((records) => {
          for (const r of records) for (const n of r.addedNodes) if (n.classList?.contains('page-leaf')) window.__leaves++;
        }).observe(document, { childList: true, subtree: true });
      });
      await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
      await page.getByRole('button', { name: 'Próximo', exact: true }).click();
      await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Romanos 9');
      // A turn draws its leaf with the new chapter; without one, the frames after it draw none.
      if (turns) await page.waitForFunction(() => window.__leaves > 0);
      else await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assert.equal((await page.evaluate(() => window.__leaves)) > 0, turns, `reducedMotion ${reducedMotion}`);
      await page.waitForFunction(() => !document.querySelector('.page-leaf'));
      await context.close();
    }
  });
});

describe('search box', { skip }, () => {
  test('lists verse and note hits with highlighted snippets; Enter on "Jo 3:16" opens it', async () => {
    const note = await rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: 'O amor de Deus alcança o mundo inteiro.' });
    const { page, context } = await fresh();
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const box = page.getByRole('combobox', { name: 'Buscar' });
    await box.fill('amor de Deus');
    const drop = page.getByRole('listbox', { name: 'Resultados da busca' });
    await drop.getByRole('group', { name: 'Versículos' }).getByRole('option').first().waitFor();
    const notes = drop.getByRole('group', { name: 'Minhas notas' });
    assert.match(await notes.getByRole('option').first().textContent(), /João 3:16/);
    assert.ok((await drop.locator('mark').count()) > 0);
    assert.equal(await drop.getByRole('group', { name: 'Ir para' }).count(), 0);
    await page.keyboard.press('Escape');
    await drop.waitFor({ state: 'detached' });

    await box.fill('Jo 3:16');
    await drop.getByRole('group', { name: 'Ir para' }).getByRole('option', { name: 'João 3:16' }).waitFor();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'João 3:16');
    assert.equal(await box.inputValue(), '');
    assert.equal(new URL(page.url()).searchParams.get('v'), 'livre');

    await box.fill('zzzqqq');
    await page.locator('.search-drop').getByText('Nada encontrado para “zzzqqq”.').waitFor();
    await box.fill('a');
    await page.locator('.search-drop').waitFor({ state: 'detached' });
    await rpc('deleteNote', note.id);
    await context.close();
  });

  test('narrow reader: "Buscar" opens the box in its header, Enter opens the reference and closes it', async () => {
    const { page, context } = await fresh({}, { width: 600, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const box = page.getByRole('combobox', { name: 'Buscar' });
    assert.equal(await box.count(), 0);
    await page.locator('.narrow-head').getByRole('button', { name: 'Buscar' }).click();
    assert.ok(await box.evaluate((el) => el === document.activeElement));
    await box.fill('Jo 3:16');
    const drop = page.getByRole('listbox', { name: 'Resultados da busca' });
    await drop.getByRole('group', { name: 'Ir para' }).getByRole('option', { name: 'João 3:16' }).waitFor();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'João 3:16');
    assert.equal(await box.count(), 0);
    await context.close();
  });
});

describe('ask panel', { skip }, () => {
  test('sends from three characters, cuts the question at 500 and keeps it after answering', async () => {
    const { page, context } = await fresh();
    await page.goto(desk.server.at());
    const field = page.getByLabel('Sua pergunta');
    const send = page.getByRole('button', { name: 'Perguntar' });
    await field.fill('fé');
    assert.equal(await send.isDisabled(), true);
    await field.fill('  fé   ');
    assert.equal(await send.isDisabled(), true);
    await field.fill('x'.repeat(501));
    assert.equal((await field.inputValue()).length, 500);
    await field.fill('O que Romanos 8 diz sobre a condenação?');
    assert.equal(await send.isDisabled(), false);
    await page.keyboard.press('Enter');
    // the sources with their notice, or the failure under the field
    await page.locator('.ask-notice, .ask-error').first().waitFor();
    assert.equal(await field.inputValue(), 'O que Romanos 8 diz sobre a condenação?');
    await context.close();
  });
});
