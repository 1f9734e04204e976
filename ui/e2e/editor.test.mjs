// The note editor and the note body in a real browser against `kalamo serve` over real packs:
// writing with the live display, the rendered body, embeds, attachments (a generated PNG and a
// recording from Chromium's fake microphone) and the bad inputs that must not lose the note.
// The components are mounted on a page built only for these tests (e2e/editor/).
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { buildEditorPage } from './editor/build.mjs';
import { png } from './editor/png.mjs';
import { contentPacks, dataDirWithPacks, launchBrowser, openPage, serves, startServer } from './harness.mjs';

const skip = !serves('attachFile') ? 'this build has no attachFile' : contentPacks() ? false : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

let server;
let browser;
let dataDir;
let pageDir;
before(async () => {
  if (!packs) return;
  pageDir = buildEditorPage();
  dataDir = dataDirWithPacks(packs);
  server = await startServer({ dataDir, assets: pageDir });
  browser = await launchBrowser({ args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'] });
});
after(async () => {
  await browser?.close();
  await server?.stop();
  for (const dir of [dataDir, pageDir]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// One colour, or random colours that do not compress.
// Large files go to the browser by path: sending their bytes over the protocol is slow.
function fileOnDisk(name, buffer) {
  const file = path.join(fs.mkdtempSync(path.join(pageDir, 'files-')), name);
  fs.writeFileSync(file, buffer);
  return file;
}

const plainPng = (w, h) => png(w, h, () => Buffer.alloc(w * 3, Buffer.from([200, 120, 40])));
const noisyPng = (w, h) => png(w, h, () => crypto.randomBytes(w * 3));

async function editorPage(options = {}) {
  const opened = await openPage(browser, options);
  await opened.page.goto(server.at());
  await opened.page.locator('.cm-content').waitFor();
  return opened;
}

const editor = (page) => page.locator('.cm-content');
const rendered = (page) => page.locator('section.rendered');
const noteValue = (page) => page.evaluate(() => window.noteValue());

describe('note editor', { skip }, () => {
  test('writes a formatted note that the body renders, with links and an embed', async () => {
    const { page, context, problems } = await editorPage();
    await editor(page).click();
    await page.keyboard.type('# Estudo');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Control+b');
    await page.keyboard.type('forte');
    await page.keyboard.press('End');
    await page.keyboard.type(' e normal');
    await page.keyboard.press('Enter');
    await page.keyboard.type('- um');
    await page.keyboard.press('Enter'); // the list continues
    await page.keyboard.type('dois');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter'); // an empty item ends the list
    await page.keyboard.type('Veja [[Romanos 8:1]] e [[Graça]].');
    await page.getByRole('button', { name: 'Inserir versículos' }).click();
    const dialog = page.getByRole('dialog', { name: 'Inserir versículos' });
    await dialog.getByRole('button', { name: '28', exact: true }).click();
    await dialog.getByRole('button', { name: 'Inserir' }).click();
    await dialog.waitFor({ state: 'detached' });

    assert.equal(
      await noteValue(page),
      '# Estudo\n**forte** e normal\n- um\n- dois\nVeja [[Romanos 8:1]] e [[Graça]].\n![[Romanos 8:28]]\n',
    );

    // Live display: markers hidden outside the caret's construct, styles applied.
    assert.equal(await page.locator('.cm-line-h1').innerText(), 'Estudo');
    assert.equal(await page.locator('.cm-md-bold').innerText(), 'forte');
    assert.deepEqual(await page.locator('.cm-md-chip').allInnerTexts(), ['Romanos 8:1', 'Graça', 'Romanos 8:28']);

    // The body as a card shows it.
    const body = rendered(page);
    await body.locator('h3.note-heading', { hasText: 'Estudo' }).waitFor();
    assert.equal(await body.locator('strong').first().innerText(), 'forte');
    assert.deepEqual(await body.locator('.note-item').allInnerTexts(), ['•\num', '•\ndois']);
    const passage = body.getByRole('button', { name: 'Romanos 8:1', exact: true });
    assert.equal(await passage.getAttribute('title'), 'Abrir Romanos 8:1');
    assert.equal(await body.getByRole('button', { name: '#Graça' }).getAttribute('title'), 'Tema: Graça');
    await passage.click();
    await body.getByRole('button', { name: '#Graça' }).click();
    assert.deepEqual(await page.evaluate(() => window.opened), ['passage:Romanos 8:1', 'topic:Graça']);
    const embed = body.locator('figure.note-embed');
    await embed.locator('blockquote').waitFor();
    assert.match(await embed.locator('figcaption').innerText(), /^Romanos 8:28 · /);
    assert.ok((await embed.locator('blockquote').innerText()).length > 20);

    // Detaching turns the embed into quoted text that belongs to the note.
    await embed.getByRole('button', { name: 'Desmembrar' }).click();
    await body.locator('figure.note-embed').waitFor({ state: 'detached' });
    assert.match(await noteValue(page), /\n> \*\*Romanos 8:28\*\* \(.+\)\n> .+/);

    // The preview shows the same rendering in place of the text.
    await page.getByRole('button', { name: 'Ver como fica' }).click();
    await page.locator('.note-preview h3.note-heading').waitFor();
    await page.getByRole('button', { name: 'Voltar a editar' }).click();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('typing the next number or bullet of a continued list keeps one marker', async () => {
    const { page, context, problems } = await editorPage();
    await editor(page).click();
    // Each line typed in full, as people do, after Enter has already continued the list.
    for (const line of ['1. um', '2. dois', '3) três']) {
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
    }
    await page.keyboard.press('Enter'); // the empty item ends the list
    for (const line of ['- a', '- b', '* c']) {
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
    }
    assert.equal(await noteValue(page), '1. um\n2. dois\n3) três\n- a\n- b\n* c\n* ');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('attaches a photo and a recording from the microphone and shows both', async () => {
    const { page, context, problems } = await editorPage();
    await editor(page).click();
    await page.keyboard.type('Culto de domingo');
    await page.getByTestId('image-files').setInputFiles({ name: 'Foto do culto.png', mimeType: 'image/png', buffer: plainPng(64, 48) });
    const image = rendered(page).locator('.note-image img');
    await image.waitFor();
    await page.waitForFunction(() => document.querySelector('section.rendered .note-image img')?.naturalWidth === 64);
    assert.equal(await rendered(page).locator('.note-image figcaption').innerText(), 'Foto do culto');
    assert.match(await noteValue(page), /^Culto de domingo\n!\[Foto do culto\]\(anexo:[a-z0-9]{16}\)\n$/);
    // The editor shows the caption as a chip and the picture below the line.
    await page.locator('.cm-attachment-preview img').waitFor();

    // A large photo is made a JPEG of at most 2200 px on its longer side before it is attached.
    const large = noisyPng(2600, 1700);
    assert.ok(large.length > 1_500_000);
    await page.getByTestId('image-files').setInputFiles(fileOnDisk('Grande.png', large));
    await page.waitForFunction(() => document.querySelectorAll('section.rendered .note-image img').length === 2, null, { timeout: 60_000 });
    const jpeg = (await server.call('getAttachments')).value.find((r) => r.name === 'Grande.jpg');
    assert.equal(jpeg.mime, 'image/jpeg');
    assert.ok(jpeg.size < large.length);
    await page.waitForFunction(() => document.querySelectorAll('section.rendered .note-image img')[1].naturalWidth === 2200);

    await page.getByRole('button', { name: 'Inserir áudio' }).click();
    const dialog = page.getByRole('dialog', { name: 'Inserir áudio' });
    await dialog.getByRole('button', { name: 'Gravar agora' }).click();
    await dialog.getByText('Gravando…').waitFor();
    await page.keyboard.press('Escape'); // cannot be dismissed while recording
    await page.waitForTimeout(1200);
    assert.equal(await dialog.isVisible(), true);
    await dialog.getByRole('button', { name: 'Parar e anexar' }).click();
    await dialog.waitFor({ state: 'detached' });
    const audio = rendered(page).locator('.note-audio');
    await audio.waitFor();
    assert.match(await audio.locator('figcaption').innerText(), /^Gravação \d\d-\d\d \d\dh\d\d$/);
    assert.match(await audio.locator('audio').getAttribute('src'), /^blob:/);
    const records = (await server.call('getAttachments')).value;
    const recording = records.find((r) => r.kind === 'audio');
    assert.match(recording.mime, /^audio\/webm/);
    assert.ok(recording.durationMs >= 1000 && recording.size > 0);
    assert.ok(fs.existsSync(path.join(dataDir, 'kalamo-attachments', recording.id)));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('bad files get a message and the note stays as it was', async () => {
    const { page, context } = await editorPage();
    await editor(page).click();
    await page.keyboard.type('Texto que fica');
    await page
      .getByTestId('image-files')
      .setInputFiles({ name: 'falsa.png', mimeType: 'image/png', buffer: Buffer.from('<html>não</html>') });
    await page.getByRole('alert').filter({ hasText: '“falsa.png” não é uma imagem que dê para mostrar.' }).waitFor();

    await page.getByRole('button', { name: 'Inserir áudio' }).click();
    const dialog = page.getByRole('dialog', { name: 'Inserir áudio' });
    await dialog.getByTestId('audio-file').setInputFiles(fileOnDisk('sermão.mp3', Buffer.alloc(20 * 1048576, 1)));
    // The file travels to the core before it is refused: on a loaded machine that takes a while.
    await dialog.getByRole('alert').filter({ hasText: '“sermão.mp3” tem 20.0 MB; o limite é 15 MB.' }).waitFor({ timeout: 90_000 });
    await dialog.getByRole('button', { name: 'Cancelar' }).click();
    assert.equal(await noteValue(page), 'Texto que fica');
    await context.close();
  });

  test('a refused microphone says so', async () => {
    const refusing = await launchBrowser({ args: ['--use-fake-device-for-media-stream', '--deny-permission-prompts'] });
    try {
      const context = await refusing.newContext();
      const page = await context.newPage();
      await page.goto(server.at());
      await page.getByRole('button', { name: 'Inserir áudio' }).click();
      await page.getByRole('button', { name: 'Gravar agora' }).click();
      await page
        .getByRole('alert')
        .filter({ hasText: 'Sem permissão para usar o microfone. Libere nas configurações do navegador e tente de novo.' })
        .waitFor();
    } finally {
      await refusing.close();
    }
  });

  test('a 200,000-character body with 2,000 links stays whole', async () => {
    const { page, context, problems } = await editorPage({ width: 390, height: 800 });
    const line = (i) => `Parágrafo ${i} com **negrito** e [[Tema ${i}]] sobre a graça de Deus que nos alcança sempre. `;
    let body = '';
    for (let i = 0; body.length < 200_000; i++) body += line(i % 2000) + (i % 5 === 4 ? '\n\n' : '');
    await page.evaluate((b) => window.setNoteBody(b), body);
    await rendered(page).locator('.wiki-link.topic').first().waitFor({ timeout: 60_000 });
    assert.equal(await rendered(page).locator('.wiki-link.topic').count(), (body.match(/\[\[/g) ?? []).length);
    await editor(page).click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' fim');
    assert.equal(await noteValue(page), body + ' fim');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
