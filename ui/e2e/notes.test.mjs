// The notes panel, its dialogs and the notes page in a real browser against `kalamo serve` over
// Bible packs built from the open content: write, edit, delete and undo a note, find it again on
// the notes page, in the book's annotations, the note map and the topic dialog; a sermon record;
// the same writing at 390 px; a chapter with many notes filled card by card.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, beforeEach, describe, test } from 'node:test';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, serves, startServer } from './harness.mjs';

const skip = !serves('passageReferences')
  ? 'this build has no passageReferences'
  : contentPacks()
    ? false
    : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

let server;
let browser;
let dataDir;
before(async () => {
  if (!packs) return;
  dataDir = dataDirWithPacks(packs);
  server = await startServer({ dataDir });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
});

const rpc = (method, ...args) => server.value(method, ...args);

// Every test starts without notes and with the study mode on a fresh device store.
beforeEach(async () => {
  if (!server) return;
  for (const n of (await rpc('exportSync')).notes) if (n.deletedAt === null) await rpc('deleteNote', n.id);
  for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  await rpc('setPref', 'reading_mode', null);
});

const BODY = 'Vida no **Espírito**\n\n- livres da condenação\n- guiados pelo Espírito\n\nVer [[Romanos 8:1]] e [[Graça]].';

async function openRomans8(page) {
  await page.goto(server.at('ref=Romanos+8&v=livre'));
  await page.locator('.verses').first().waitFor();
}

const panel = (page) => page.locator('section.notes-slot');
const cards = (page) => panel(page).locator('article.note-card');

async function writeNote(page, body) {
  await panel(page).getByRole('button', { name: 'Nova nota', exact: true }).first().click();
  const composer = panel(page).getByRole('form', { name: 'Nova nota' });
  await composer.getByLabel('Texto da nota').fill(body);
  await composer.getByRole('button', { name: 'Salvar nota' }).click();
  await composer.waitFor({ state: 'detached' });
}

// Write, edit, delete and undo in one layout; returns the page for further checks.
async function writeEditDeleteUndo(page, open = () => openRomans8(page)) {
  await open();
  assert.match(await panel(page).textContent(), /Conta não conectada: as notas ficam só neste aparelho\./);
  assert.match(await panel(page).textContent(), /Nenhuma nota nesta passagem\./);

  // A blank note cannot be saved.
  await panel(page).getByRole('button', { name: 'Nova nota', exact: true }).first().click();
  const composer = panel(page).getByRole('form', { name: 'Nova nota' });
  await composer.getByLabel('Texto da nota').fill('   ');
  assert.equal(await composer.getByRole('button', { name: 'Salvar nota' }).isDisabled(), true);
  await composer.getByRole('button', { name: 'Fechar nota' }).click();

  await writeNote(page, BODY);
  await cards(page).first().waitFor();
  assert.equal(await cards(page).count(), 1);
  const card = cards(page).first();
  assert.match(await card.locator('.note-card-head').textContent(), /Nota · v\.1/);
  await card.locator('.wiki-link.topic').waitFor();
  assert.equal(await card.locator('strong').textContent(), 'Espírito');
  assert.deepEqual(
    await card.locator('.note-item').allTextContents(),
    ['livres da condenação', 'guiados pelo Espírito'].map((t) => `•${t}`),
  );
  assert.equal(await card.locator('.wiki-link.passage').textContent(), 'Romanos 8:1');
  assert.equal(await card.locator('.wiki-link.topic').textContent(), '#Graça');
  // The topic link opens the topic dialog, which lists the note.
  await card.locator('.wiki-link.topic').click();
  const topic = page.getByRole('dialog', { name: 'Graça' });
  await topic.getByText('1 nota cita este tema.').waitFor();
  await page.keyboard.press('Escape');
  await topic.waitFor({ state: 'detached' });

  await card.getByRole('button', { name: 'Editar nota' }).click();
  await card.getByLabel('Editar a nota').fill(`${BODY}\n\nEditada.`);
  await card.getByRole('button', { name: 'Salvar', exact: true }).click();
  await card.getByLabel('Editar a nota').waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.querySelector('article.note-card')?.textContent.includes('Editada.'));

  await cards(page).first().getByRole('button', { name: 'Excluir nota' }).click();
  await panel(page).getByText('Nota excluída.').waitFor();
  await cards(page).first().waitFor({ state: 'detached' });
  await panel(page).getByRole('button', { name: 'Desfazer' }).click();
  await cards(page).first().waitFor();
  assert.ok((await cards(page).first().textContent()).includes('Editada.'));
  assert.equal(await panel(page).getByText('Nota excluída.').count(), 0);
  const live = (await rpc('exportSync')).notes.filter((n) => n.deletedAt === null);
  assert.equal(live.length, 1);
  assert.deepEqual([live[0].verseStart, live[0].verseEnd], [1, 1]);
}

describe('notes', { skip }, () => {
  test('wide: write with bold, a list, a passage and a topic; edit; delete; undo', async () => {
    const { page, context, problems } = await openPage(browser);
    await writeEditDeleteUndo(page);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('390 px: the same in the "Notas" tab', async () => {
    const { page, context, problems } = await openPage(browser, { width: 390, height: 844 });
    await writeEditDeleteUndo(page, async () => {
      await openRomans8(page);
      await page.getByRole('tab', { name: 'Notas' }).click();
    });
    // With notes and no composer, "Nova nota" closes the list.
    assert.equal(await panel(page).getByRole('button', { name: 'Nova nota', exact: true }).count(), 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the note on the notes page, in "Do livro", on the map and in the topic dialog', async () => {
    await rpc('createNote', { book: 45, chapter: 8, verseStart: 1, verseEnd: 4, body: BODY });
    await rpc('createNote', { book: 45, chapter: 5, verseStart: 1, body: 'Justificados pela fé' });
    await rpc('setMark', { book: 45, chapter: 8, verse: 3 }, 'highlight', 'green');
    const { page, context, problems } = await openPage(browser);

    await page.goto(server.at('tab=notas'));
    const rows = page.locator('.note-row');
    await rows.first().waitFor();
    assert.equal(await rows.count(), 2);
    assert.match(await rows.nth(1).textContent(), /Romanos 8:1–4 · .*Vida no Espírito livres da condenação/);
    const search = page.getByLabel('Buscar nas notas');
    await search.fill('romanos 8');
    await page.waitForFunction(() => document.querySelectorAll('.note-row').length === 1);
    await search.fill('');
    await page.getByRole('group', { name: 'Tipo' }).getByRole('button', { name: 'Sermões' }).click();
    await page.getByText('Nada com esse filtro').waitFor();
    await page.getByRole('group', { name: 'Tipo' }).getByRole('button', { name: 'Tudo' }).click();
    // A row opens its chapter with that note in its editor.
    await page.locator('.note-row', { hasText: 'Romanos 8' }).click();
    await page.getByLabel('Editar a nota').waitFor();
    assert.equal(new URL(page.url()).searchParams.get('ref'), 'Romanos 8');
    assert.match(
      await page
        .locator('article.note-card', { has: page.getByLabel('Editar a nota') })
        .locator('.note-card-head')
        .textContent(),
      /vv\.1–4/,
    );

    await panel(page).getByRole('button', { name: 'Minhas anotações em Romanos' }).click();
    const book = page.getByRole('dialog', { name: 'Minhas anotações · Romanos' });
    await book.locator('.book-item').first().waitFor();
    assert.deepEqual(await book.locator('.book-item-ref').allTextContents(), [
      'Romanos 5:1 · Nota',
      'Romanos 8:1–4 · Nota',
      'Romanos 8:3 · Grifo',
    ]);
    await book.getByRole('button', { name: 'Só verde' }).click();
    assert.equal(await book.locator('.book-item').count(), 1);
    await book.getByRole('button', { name: 'Só verde' }).click();
    await book.locator('.book-item', { hasText: 'Romanos 5:1' }).click();
    await page.getByRole('heading', { name: 'Romanos 5', exact: true }).waitFor();
    await page.locator('button.verse-num[aria-pressed="true"]').first().waitFor();
    assert.equal(await page.locator('button.verse-num[aria-pressed="true"]').first().textContent(), '1');

    await panel(page).getByRole('button', { name: 'Mapa das notas: notas, passagens e temas ligados' }).click();
    const map = page.getByRole('dialog', { name: 'Mapa das notas' });
    await map.getByRole('group', { name: /^Grafo com/ }).waitFor();
    assert.equal(await map.getByRole('group', { name: /^Grafo com/ }).getAttribute('aria-label'), 'Grafo com 5 nós e 3 ligações');
    assert.match(await map.locator('figcaption').textContent(), /^2 notas · 2 capítulos · 1 tema$/);
    for (const name of ['Passagem: Romanos 8', 'Passagem: Romanos 5', 'Tema: Graça', 'Nota: Justificados pela fé'])
      assert.equal(await map.getByRole('button', { name }).count(), 1, name);
    await map.getByRole('button', { name: 'Tema: Graça' }).press('Enter');
    const topic = page.getByRole('dialog', { name: 'Graça' });
    await topic.getByText('1 nota cita este tema.').waitFor();
    assert.equal(await page.getByRole('dialog', { name: 'Mapa das notas' }).count(), 0);
    assert.match(await topic.locator('.cited-note').textContent(), /Vida no \*\*Espírito\*\*Romanos 8:1-4/);
    await topic
      .getByRole('button', { name: 'Romanos 8:1 ×' })
      .or(topic.getByRole('button', { name: 'Romanos 8:1', exact: true }))
      .click();
    await topic.waitFor({ state: 'detached' });
    await page.getByRole('heading', { name: 'Romanos 8:1', exact: true }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a long note is clipped with "Ver tudo"; the undo banner lasts 8 seconds; a failed save keeps the text', async () => {
    const long = 'Parágrafo longo sobre a vida no Espírito. '.repeat(20);
    const { id } = await rpc('createNote', { book: 45, chapter: 8, verseStart: 2, body: long });
    await rpc('createNote', { book: 45, chapter: 8, verseStart: 9, body: 'Curta' });
    const { page, context, problems } = await openPage(browser);
    await page.clock.install();
    await openRomans8(page);
    const card = panel(page).locator(`article[data-note="${id}"]`);
    await card.getByRole('button', { name: 'Ver tudo' }).click();
    await card.getByRole('button', { name: 'Mostrar menos' }).waitFor();
    assert.equal(await cards(page).filter({ hasText: 'Curta' }).getByRole('button', { name: 'Ver tudo' }).count(), 0);

    // The page's clock stands still from here on, so only the fast-forwards move it.
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
    await cards(page).filter({ hasText: 'Curta' }).getByRole('button', { name: 'Excluir nota' }).click();
    const banner = panel(page).getByText('Nota excluída.');
    await banner.waitFor();
    await page.clock.fastForward(7900);
    assert.equal(await banner.count(), 1);
    await page.clock.fastForward(200);
    await banner.waitFor({ state: 'detached' });

    // The note went away elsewhere while it was being edited: the message shows, the text stays.
    await card.getByRole('button', { name: 'Editar nota' }).click();
    await card.getByLabel('Editar a nota').fill('Texto novo que não pode se perder');
    await rpc('deleteNote', id);
    await card.getByRole('button', { name: 'Salvar', exact: true }).click();
    await card.getByRole('alert').waitFor();
    assert.equal(await card.getByRole('alert').textContent(), `Anotação não encontrada: ${id}`);
    assert.equal(await card.getByLabel('Editar a nota').textContent(), 'Texto novo que não pode se perder');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('"Versões anteriores": a body a merged file replaced is listed and restored, on the card and in the editor', async () => {
    const { id } = await rpc('createNote', { book: 45, chapter: 8, verseStart: 3, body: 'Primeira' });
    // This device writes the file, edits the note, then reads the file back with another device's
    // later edit of it.
    const file = await rpc('exportSync');
    await rpc('updateNote', id, { body: 'Versão deste aparelho' });
    for (const n of file.notes) if (n.id === id) Object.assign(n, { body: 'Versão do outro aparelho', updatedAt: n.updatedAt + 600_000 });
    const report = await rpc('importSync', JSON.stringify(file));
    assert.equal(
      await rpc('text.summarizeMerge', report),
      '1 nota atualizada. 1 conflito: a versão deste aparelho foi guardada em Versões anteriores.',
    );

    const { id: plain } = await rpc('createNote', { book: 45, chapter: 8, verseStart: 4, body: 'Só uma versão' });
    const { page, context, problems } = await openPage(browser);
    await openRomans8(page);
    const card = panel(page).locator(`article[data-note="${id}"]`);
    await card.getByText('Versão do outro aparelho').waitFor();
    const dialog = page.getByRole('dialog', { name: 'Versões anteriores' });
    const body = async () => (await rpc('exportSync')).notes.find((n) => n.id === id).body;

    // In the editor a restored version becomes the text being edited, saved only with "Salvar".
    await card.getByRole('button', { name: 'Editar nota' }).click();
    await card.getByRole('button', { name: 'Versões anteriores' }).click();
    await dialog.getByText('Versão deste aparelho').waitFor();
    assert.deepEqual(await dialog.locator('.revision-body').allTextContents(), ['Versão deste aparelho']);
    await dialog.getByRole('button', { name: 'Restaurar esta versão' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await card.getByLabel('Editar a nota').textContent(), 'Versão deste aparelho');
    assert.equal(await body(), 'Versão do outro aparelho');
    await card.getByRole('button', { name: 'Cancelar' }).click();

    // On the card, restoring saves it as an ordinary edit.
    await card.getByRole('button', { name: 'Versões anteriores' }).click();
    await dialog.getByRole('button', { name: 'Restaurar esta versão' }).click();
    await dialog.waitFor({ state: 'detached' });
    await card.getByText('Versão deste aparelho').waitFor();
    assert.equal(await body(), 'Versão deste aparelho');

    // A note never replaced says so.
    await panel(page).locator(`article[data-note="${plain}"]`).getByRole('button', { name: 'Versões anteriores' }).click();
    await dialog.getByText('Nenhuma versão anterior desta nota.').waitFor();
    await page.keyboard.press('Escape');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('forty notes on a chapter: every card is filled with its own note, also after turning away and back', async () => {
    const bodies = Array.from({ length: 40 }, (_, i) => `Nota número ${i} sobre [[Graça]]`);
    for (const [i, body] of bodies.entries())
      await rpc('createNote', { book: 45, chapter: 8, verseStart: (i % 39) + 1, verseEnd: (i % 39) + 1, body, kind: 'note' });
    const { page, context, problems } = await openPage(browser);
    const allFilled = async () => {
      await cards(page).nth(39).waitFor();
      await page.waitForFunction(
        () =>
          document.querySelectorAll('section.notes-slot article.note-card [aria-busy], section.notes-slot article.note-card[aria-busy]')
            .length === 0,
      );
      const shown = await page.$$eval('section.notes-slot article.note-card', (all) =>
        all.map((a) => a.querySelector('.note-body')?.textContent),
      );
      assert.deepEqual(shown.toSorted(), bodies.map((b) => b.replace('[[Graça]]', '#Graça')).toSorted());
    };
    await openRomans8(page);
    await allFilled();

    // The last card, filled after the first paint, is a whole card: it edits like the others.
    const last = cards(page).nth(39);
    await last.scrollIntoViewIfNeeded();
    await last.getByRole('button', { name: 'Editar nota' }).click();
    await last.getByLabel('Editar a nota').waitFor();
    await last.getByRole('button', { name: 'Cancelar' }).click();

    await page
      .getByRole('button', { name: /Próximo/ })
      .first()
      .click();
    await panel(page).getByText('Nenhuma nota nesta passagem.').waitFor();
    await page
      .getByRole('button', { name: /Anterior/ })
      .first()
      .click();
    await allFilled();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('"Notas vinculadas" counts the notes that cite the chapter, as the verse tools list them', async () => {
    await rpc('createNote', { book: 45, chapter: 8, verseStart: 28, body: 'Deus tornou o mal em bem: [[Gn 50:20]]' });
    const { page, context, problems } = await openPage(browser);
    await page.goto(server.at('ref=G%C3%AAnesis+50&v=livre'));
    await page.locator('.verses').first().waitFor();
    assert.equal(await panel(page).locator('.notes-head .count').textContent(), '1');
    const cited = panel(page).getByRole('region', { name: 'Citado em outras notas' });
    assert.equal(await cited.locator('.cited-note').textContent(), 'Deus tornou o mal em bem: Gn 50:20Romanos 8:28');
    // The verse tools say the same of verse 20.
    await page.getByRole('button', { name: 'Abrir o versículo 20', exact: true }).click();
    await page.getByRole('region', { name: 'Versículo 20' }).getByRole('tab', { name: /Notas/ }).click();
    await page.getByRole('region', { name: 'Versículo 20' }).getByRole('region', { name: 'Citado em outras notas' }).waitFor();
    // The citing note opens its own passage.
    await cited.locator('.cited-note').click();
    await page.waitForFunction(() => new URL(location.href).searchParams.get('ref') === 'Romanos 8:28');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a sermon heard with a date and a source and no text', async () => {
    const { page, context, problems } = await openPage(browser);
    await openRomans8(page);
    await panel(page).getByRole('button', { name: 'Nova nota', exact: true }).click();
    const composer = panel(page).getByRole('form', { name: 'Nova nota' });
    await composer.getByRole('group', { name: 'Tipo de registro' }).getByRole('button', { name: 'Sermão ouvido' }).click();
    assert.match(await composer.locator('h3').textContent(), /^Sermão ouvido · Romanos 8$/);
    await composer.getByLabel('Versículo inicial').fill('3');
    assert.equal(await composer.getByLabel('Versículo final').inputValue(), '3');
    await composer.getByLabel('Versículo final').fill('5');
    await composer.getByLabel('Data em que ouvi').fill('2026-03-09');
    await composer.getByLabel('Quem pregou / onde').fill('Igreja Central');
    await composer.getByRole('button', { name: 'Salvar sermão' }).click();
    await cards(page).first().waitFor();
    assert.equal(
      await cards(page).first().locator('.note-card-head').textContent(),
      'Sermão ouvido · vv.3–5 · 09/03/2026 · Igreja Central',
    );
    assert.equal(await cards(page).first().locator('.note-card-blank').textContent(), 'Igreja Central');
    const [sermon] = (await rpc('exportSync')).notes.filter((n) => n.deletedAt === null);
    assert.deepEqual([sermon.kind, sermon.eventDate, sermon.source, sermon.body], ['sermon_heard', '2026-03-09', 'Igreja Central', '']);
    // On the notes page its row tells the day it was heard and where, not the day it was written.
    await page.goto(server.at('tab=notas'));
    await page.locator('.note-row').first().waitFor();
    assert.equal(
      await page.locator('.note-row .note-row-ref').first().textContent(),
      'Romanos 8:3–5 · Sermão ouvido em 9 de mar. de 2026 · Igreja Central',
    );
    assert.deepEqual(problems, []);
    await context.close();
  });
});
