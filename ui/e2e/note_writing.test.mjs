// Writing a note as a new user meets it, in a real browser against `kalamo serve` over the
// content packs: the composer comes into view with the focus in its text (a sheet on narrow
// screens), drafts survive closing and reloading, the top "Nova nota" says where the note goes,
// a note chosen on the notes page opens ready to edit, Ctrl+K in the editor is the editor's, the
// focus comes back to what opened a dialog, and axe finds nothing serious on these screens.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, beforeEach, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, eventually, launchBrowser, openPage, serves, startServer } from './day_harness.mjs';
import { READING_SETTINGS } from './harness.mjs';

// The lexicon brings the Greek words the word study opens from.
const PACKS = ['livre', 'web', 'tischendorf', 'lexicon'];
const skip = !serves('getPassage') ? 'this build has no getPassage' : defaultPacks() ? false : 'no content folder or pack builder';
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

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

// Every test starts without notes, on a fresh device store in the study mode.
beforeEach(async () => {
  if (!server) return;
  for (const n of (await rpc('exportSync')).notes) if (n.deletedAt === null) await rpc('deleteNote', n.id);
  for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  for (const key of READING_SETTINGS) await rpc('setPref', key, null);
});
const fresh = (viewport) => openPage(browser, viewport);
const at = (params) => server.at(params);

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };
const LAYOUTS = [
  ['1440 px', WIDE],
  ['390 px', NARROW],
];
const DRAFT_KEY = 'kalamo.note-draft.45.8.20-20';

async function open(page, params) {
  await page.goto(at(new URLSearchParams(params).toString()));
  await page.locator('.verses').first().waitFor();
}

const composer = (page) => page.getByRole('form', { name: 'Nova nota' });
const noteText = (page) => composer(page).getByLabel('Texto da nota');
const actionsBar = (page) => page.getByRole('toolbar', { name: 'Ações do versículo' });
const focusedLabel = (page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.tagName);

// The element lies wholly inside the window.
async function inView(page, locator) {
  const box = await locator.boundingBox();
  const size = page.viewportSize();
  assert.ok(box && box.y >= 0 && box.y + box.height <= size.height && box.x >= 0 && box.x + box.width <= size.width, JSON.stringify(box));
}

// "Nota" on verse 20 of Romanos 8, read far down the chapter.
async function noteOnVerse20(page) {
  await page.getByRole('button', { name: 'Abrir o versículo 20', exact: true }).click();
  await actionsBar(page).getByRole('button', { name: 'Nota', exact: true }).click();
  await noteText(page).waitFor();
}

async function serious(page) {
  await page.evaluate(AXE);
  const found = await page.evaluate(
    async () =>
      (await window.axe.run(document, { rules: { 'label-content-name-mismatch': { enabled: true } }, resultTypes: ['violations'] }))
        .violations,
  );
  return found
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

describe('writing a note', { skip }, () => {
  for (const [name, viewport] of LAYOUTS) {
    test(`${name}: "Nota" brings the composer into view with the focus in it; the draft survives closing and reloading`, async () => {
      const { page, context, problems } = await fresh(viewport);
      await open(page, { ref: 'Romanos 8', v: 'livre' });
      await page.getByRole('button', { name: 'Abrir o versículo 20', exact: true }).scrollIntoViewIfNeeded();
      await noteOnVerse20(page);
      await eventually(async () => {
        assert.equal(await focusedLabel(page), 'Texto da nota');
        await inView(page, noteText(page));
      });
      if (viewport === NARROW) await page.getByRole('dialog', { name: 'Nova nota' }).waitFor();
      assert.deepEqual(await serious(page), [], 'composer open');

      // Closing with something written asks; the draft is kept for the passage.
      await page.keyboard.type('Criação que espera');
      await composer(page).getByRole('button', { name: 'Fechar nota' }).click();
      const ask = page.getByRole('dialog', { name: 'Fechar a nota?' });
      await ask.getByRole('button', { name: 'Continuar escrevendo' }).click();
      assert.equal(await noteText(page).textContent(), 'Criação que espera');
      await composer(page).getByRole('button', { name: 'Fechar nota' }).click();
      await ask.getByRole('button', { name: 'Guardar rascunho' }).click();
      await composer(page).waitFor({ state: 'detached' });
      await eventually(async () => assert.match((await rpc('device.get', DRAFT_KEY)) ?? '', /Criação que espera/));
      // On narrow screens closing goes back to the text the note was asked from.
      if (viewport === NARROW) await page.getByRole('tab', { name: 'Ler', selected: true }).waitFor();

      // Reloading loses nothing: the composer on the same verse starts from the draft.
      await page.reload();
      await page.locator('.verses').first().waitFor();
      await noteOnVerse20(page);
      assert.equal(await noteText(page).textContent(), 'Criação que espera');
      await composer(page).getByRole('status').getByText('Rascunho guardado neste aparelho.').waitFor();

      // "Descartar" empties the composer and the storage; a saved note leaves no draft either.
      await composer(page).getByRole('button', { name: 'Descartar' }).click();
      await noteText(page).locator('.cm-placeholder').waitFor();
      await eventually(async () => assert.equal(await rpc('device.get', DRAFT_KEY), null));
      await noteText(page).click();
      await page.keyboard.type('A criação geme');
      await eventually(async () => assert.notEqual(await rpc('device.get', DRAFT_KEY), null));
      await composer(page).getByRole('button', { name: 'Salvar nota' }).click();
      await composer(page).waitFor({ state: 'detached' });
      await eventually(async () => assert.equal(await rpc('device.get', DRAFT_KEY), null));
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('the top "Nova nota" says which verse the note hangs on and follows the fields; the editor reads _x_ as the note does', async () => {
    // A draft that is not one (written by something else) is left out: the composer starts empty.
    await rpc('device.set', 'kalamo.note-draft.45.8.1-1', '{"kind":"carta","body":1}');
    const { page, context, problems } = await fresh(WIDE);
    await open(page, { ref: 'Romanos 8', v: 'livre' });
    await page.locator('.header').getByRole('button', { name: 'Nova nota', exact: true }).click();
    await noteText(page).locator('.cm-placeholder').waitFor();
    assert.equal(await composer(page).locator('.composer-restored').count(), 0);
    const anchor = composer(page).locator('.composer-anchor');
    assert.equal(await anchor.textContent(), 'A nota fica ligada ao versículo 1 de Romanos 8.');
    await composer(page).getByLabel('Versículo inicial').fill('5');
    await composer(page).getByLabel('Versículo final').fill('7');
    assert.equal(await anchor.textContent(), 'A nota fica ligada aos versículos 5 a 7 de Romanos 8.');

    await noteText(page).click();
    await page.keyboard.type('Segundo o _Espírito_');
    assert.equal(await noteText(page).locator('.cm-md-italic').textContent(), 'Espírito');
    await composer(page).getByRole('button', { name: 'Salvar nota' }).click();
    const card = page.locator('article.note-card').first();
    await card.waitFor();
    assert.match(await card.locator('.note-card-head').textContent(), /Nota · vv\.5–7/);
    assert.equal(await card.locator('.note-card-body em').textContent(), 'Espírito');
    assert.deepEqual(problems, []);
    await context.close();
  });

  for (const [name, viewport] of LAYOUTS) {
    test(`${name}: a note chosen on the notes page opens in its editor, in view, with the focus in it`, async () => {
      await rpc('createNote', { book: 45, chapter: 8, verseStart: 1, verseEnd: 1, body: 'Primeira nota' });
      for (let v = 2; v <= 6; v++)
        await rpc('createNote', { book: 45, chapter: 8, verseStart: v, verseEnd: v, body: `Nota do v.${v}\n\n${'linha\n'.repeat(12)}` });
      await rpc('createNote', { book: 45, chapter: 8, verseStart: 28, verseEnd: 28, body: 'Todas as coisas cooperam' });
      const { page, context, problems } = await fresh(viewport);
      await page.goto(at('tab=notas'));
      await page.locator('.note-row', { hasText: 'Todas as coisas cooperam' }).click();
      const edit = page.getByLabel('Editar a nota');
      await edit.waitFor();
      assert.equal(await edit.textContent(), 'Todas as coisas cooperam');
      await eventually(async () => {
        assert.equal(await focusedLabel(page), 'Editar a nota');
        await inView(page, edit);
      });
      // No composer for a new note, and the address forgets the note once it is open.
      assert.equal(await composer(page).count(), 0);
      await page.waitForFunction(() => !new URL(location.href).searchParams.has('nota'));
      assert.equal(new URL(page.url()).searchParams.get('ref'), 'Romanos 8');
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('Ctrl+K in the editor opens "Inserir link" alone; Escape closes it and the focus is back in the text', async () => {
    const { page, context, problems } = await fresh(WIDE);
    await open(page, { ref: 'Romanos 8', v: 'livre' });
    await noteOnVerse20(page);
    await page.keyboard.press('Control+K');
    await page.getByRole('dialog', { name: 'Inserir link' }).waitFor();
    assert.equal(await page.getByRole('combobox', { name: 'Comando' }).count(), 0);
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Inserir link' }).waitFor({ state: 'detached' });
    assert.equal(await focusedLabel(page), 'Texto da nota');
    // Outside the editor the shortcut is the palette's.
    await page.locator('main h1').first().click();
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Comando' }).waitFor();
    assert.equal(await page.getByRole('dialog', { name: 'Inserir link' }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the focus returns to what opened "Do livro", the note map, a topic and the word study, and to the heading after the palette', async () => {
    await rpc('createNote', { book: 45, chapter: 8, verseStart: 1, verseEnd: 1, body: 'Sobre a [[Graça]]' });
    const { page, context, problems } = await fresh(WIDE);
    await open(page, { ref: 'Romanos 8', v: 'livre' });
    const panel = page.locator('section.notes-slot');
    const cases = [
      ['Do livro', panel.getByRole('button', { name: 'Do livro · Minhas anotações em Romanos' }), 'Minhas anotações · Romanos'],
      ['Mapa', panel.getByRole('button', { name: 'Mapa das notas: notas, passagens e temas ligados' }), 'Mapa das notas'],
      ['tema', panel.locator('.note-card-body').getByRole('button', { name: /Graça/ }), 'Graça'],
      ['palavra', page.getByRole('region', { name: 'Texto original' }).locator('.original-words').getByRole('button').first(), null],
    ];
    for (const [name, opener, title] of cases) {
      await opener.focus();
      await page.keyboard.press('Enter');
      const dialog = title ? page.getByRole('dialog', { name: title }) : page.getByRole('dialog');
      await dialog.waitFor();
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await eventually(async () => assert.ok(await opener.evaluate((el) => el === document.activeElement), name));
    }

    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Comando' }).fill('Jo 3:16');
    await page.getByRole('option', { name: /João 3:16/ }).waitFor();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent.startsWith('João 3'));
    await eventually(async () =>
      assert.equal(await page.evaluate(() => document.activeElement === document.querySelector('main h1')), true),
    );
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('390 px: "Comparar versões" puts its picker at the top and follows each verse with its parallels', async () => {
    const { page, context, problems } = await fresh(NARROW);
    await open(page, { ref: 'Romanos 8', v: 'livre' });
    await page.getByRole('button', { name: 'Comparar versões' }).click();
    const picker = page.getByRole('region', { name: 'Versões comparadas' }).getByRole('combobox');
    await picker.selectOption('web');
    await page.waitForFunction(() => new URL(location.href).searchParams.get('p') === 'web');
    const first = page.locator('li.verse-line[data-verse="1"]');
    await first.locator('.verse-parallel').waitFor();
    assert.equal(await first.locator('.verse-parallel-label').textContent(), 'WEB');
    assert.match(await first.locator('.verse-parallel').textContent(), /condemnation/);
    assert.equal(await page.locator('li.verse-line .verse-parallel').count(), await page.locator('li.verse-line').count());
    const top = async (locator) => (await locator.boundingBox()).y;
    assert.ok((await top(page.getByRole('region', { name: 'Versões comparadas' }))) < (await top(first)));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('axe finds nothing serious on the notes page and in the palette with its list, and the annotation bar in a landmark', async () => {
    await rpc('createNote', { book: 45, chapter: 8, verseStart: 1, verseEnd: 1, body: 'Sobre a graça' });
    const { page, context } = await fresh(WIDE);
    await page.goto(at('tab=notas'));
    await page.locator('.note-row').first().waitFor();
    assert.deepEqual(await serious(page), [], 'notes page');
    await page.keyboard.press('Control+K');
    await page.getByRole('option').first().waitFor();
    assert.deepEqual(await serious(page), [], 'palette');
    await page.keyboard.press('Escape');

    // The annotation bar, drawn over the page, still stands in a landmark.
    await open(page, { ref: 'Romanos 8', v: 'livre' });
    await page.getByRole('button', { name: 'Anotar' }).first().click();
    await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).waitFor();
    await page.evaluate(AXE);
    const outside = await page.evaluate(async () => (await window.axe.run(document, { runOnly: ['region'] })).violations);
    assert.deepEqual(
      outside.flatMap((v) => v.nodes.map((n) => n.target.join(' '))),
      [],
    );
    await context.close();
  });
});
