// Journeys over the whole program in a real browser, as a user makes them: two `kalamo serve`
// devices on one account through kalamo-server (SQLite) on 127.0.0.1, a wide one and a narrow one
// whose clock runs an hour behind (libfaketime under its core); each writes a note, a highlight,
// a pen line under words and a sticker, both edit the same note while the server is down, and
// both come back. Then the keyboard alone through the main screens at 390 px.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  contentDeskForFile,
  contentPacks,
  dataDirWithPacks,
  eventually,
  launchBrowser,
  openPage,
  serves,
  startServer,
} from './harness.mjs';
import { inkOnWords, wordRects } from './ink_words.mjs';
import { SERVER_BIN, signInOnPage, startSyncServer } from './sync_server.mjs';

const FAKETIME = '/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1';
const skip = !fs.existsSync(SERVER_BIN)
  ? 'no kalamo-server in this build'
  : !fs.existsSync(FAKETIME)
    ? 'libfaketime is not installed'
    : !serves('cloud.status')
      ? 'this build has no cloud methods'
      : contentPacks()
        ? false
        : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();
const HOUR = 3_600_000;

// A device: its own data folder with the Bibles, its core, a page of the given width.
async function device(browser, width, { env = {}, clock = 0 } = {}) {
  const dataDir = dataDirWithPacks(packs);
  const server = await startServer({ dataDir, env });
  const rpc = (method, ...args) => server.value(method, ...args);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  const { page, context, problems } = await openPage(browser, { width, height: 900 });
  // The page runs on the device's clock too.
  if (clock) await context.clock.install({ time: Date.now() + clock });
  return {
    server,
    rpc,
    page,
    problems,
    async read(ref) {
      await page.goto(server.at(`ref=${encodeURIComponent(ref)}&v=livre`));
      await page.locator('.ink-surface .verses').waitFor();
      await page.evaluate(() => document.fonts.ready);
    },
    async stop() {
      await context.close();
      await server.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// Draws a pen line under the words `from`..`to` of a verse and a sticker on word `on`, in the
// reader's annotation mode, and answers the words each should lie on.
async function annotate(d, verse, [from, to], on) {
  const { page } = d;
  const before = (await d.rpc('exportSync')).inks.length;
  await page.getByRole('button', { name: 'Anotar' }).click();
  const tools = page.getByRole('toolbar', { name: 'Ferramentas de anotação' });
  await tools.waitFor();
  const words = await page.evaluate(wordRects, verse);
  const [a, c] = [words[from], words[to]];
  assert.equal(a.rects[0].top, c.rects[0].top, 'the words share a line');
  const y = a.rects[0].bottom - 3;
  await page.mouse.move(a.rects[0].left + 2, y);
  await page.mouse.down();
  await page.mouse.move(c.rects[0].right - 2, y, { steps: 16 });
  await page.mouse.up();
  await eventually(async () => assert.equal((await d.rpc('exportSync')).inks.length, before + 1));
  await tools.getByRole('button', { name: 'Adesivo' }).click();
  // The first ink can bring the header's hide toggle, which moves the text: measured again.
  const target = (await page.evaluate(wordRects, verse))[on];
  const t = target.rects[0];
  await page.mouse.click((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  await eventually(async () => assert.equal((await d.rpc('exportSync')).inks.length, before + 2));
  await page.getByRole('button', { name: 'Sair do modo Anotações' }).click();
  return {
    pen: words.slice(from, to + 1).map((w) => `${w.index}:${w.word}`),
    sticker: [`${target.index}:${target.word}`],
  };
}

// Syncs until a run sends nothing: what this device wrote is on the server.
const pushed = (d) => eventually(async () => assert.equal((await d.rpc('cloud.syncNow')).sent, 0), { timeout: 60_000, every: 250 });

let work;
let syncServer;
let browser;
let restoreEnv;
before(async () => {
  if (skip) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-journeys-'));
  syncServer = await startSyncServer(work);
  restoreEnv = process.env.KALAMO_SYNC_SERVER;
  process.env.KALAMO_SYNC_SERVER = syncServer.address;
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await syncServer?.stop();
  if (restoreEnv === undefined) delete process.env.KALAMO_SYNC_SERVER;
  else process.env.KALAMO_SYNC_SERVER = restoreEnv;
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

describe('two devices of one account, 1440 px and 390 px an hour behind', { skip }, () => {
  test('annotate on both, edit one note on both while the server is down, come back: both texts kept, ink on its words, the report says so', async () => {
    const wide = await device(browser, 1440);
    const narrow = await device(browser, 390, {
      env: { LD_PRELOAD: FAKETIME, FAKETIME: '-1h', FAKETIME_DONT_FAKE_MONOTONIC: '1' },
      clock: -HOUR,
    });
    try {
      const behind = (await narrow.rpc('createNote', { book: 45, chapter: 15, verseStart: 4, body: 'Relógio' })).updatedAt;
      assert.ok(Date.now() - behind > HOUR - 60_000, 'the narrow device runs an hour behind');
      await narrow.rpc('deleteNote', (await narrow.rpc('exportSync')).notes[0].id);

      await wide.page.goto(wide.server.at());
      await signInOnPage(wide.page, 'joana@exemplo.com', true);
      await narrow.page.goto(narrow.server.at());
      await signInOnPage(narrow.page, 'joana@exemplo.com', false);

      const at = (verse) => ({ book: 45, chapter: 15, verse });
      const shared = await wide.rpc('createNote', { book: 45, chapter: 15, verseStart: 2, body: 'Escrita no computador' });
      await wide.rpc('setMark', at(2), 'highlight', 'yellow');
      await narrow.rpc('createNote', { book: 45, chapter: 15, verseStart: 3, body: 'Escrita no celular' });
      await narrow.rpc('setMark', at(3), 'highlight', 'green');
      await wide.read('Romanos 15');
      const wideInk = await annotate(wide, 2, [2, 4], 7);
      await narrow.read('Romanos 15');
      const narrowInk = await annotate(narrow, 3, [1, 2], 4);
      await pushed(wide);
      await pushed(narrow);
      await pushed(wide);

      // Each device draws the other's ink on the same words at its own width.
      for (const [d, verse, expected] of [
        [wide, 3, narrowInk],
        [narrow, 2, wideInk],
      ]) {
        await d.read('Romanos 15');
        await eventually(async () => assert.deepEqual(await inkOnWords(d.page, verse), expected, `verse ${verse}`));
        const notes = (await d.rpc('exportSync')).notes.filter((n) => n.deletedAt === null).map((n) => n.body);
        assert.deepEqual(notes.sort(), ['Escrita no celular', 'Escrita no computador']);
      }

      // The server goes away; the same note is edited on both, the narrow one last by the wall clock.
      const port = new URL(syncServer.address).port;
      await syncServer.stop();
      await wide.rpc('updateNote', shared.id, { body: 'Editada no computador' });
      await narrow.rpc('updateNote', shared.id, { body: 'Editada no celular' });
      // The narrow device's write schedules a sync five seconds on; leaving its window runs it now
      // (it fails) and cancels the timer, so it cannot push before the wide device once back.
      await narrow.rpc('cloud.visibility', false);
      await narrow.rpc('cloud.visibility', true);
      await narrow.page.goto(narrow.server.at());
      const panel = narrow.page.getByRole('region', { name: 'Minha conta' });
      await panel.getByRole('button', { name: 'Sincronizar agora' }).click();
      await panel.getByText('Sem conexão com o servidor. Confira a internet e o endereço.').waitFor();

      syncServer = await startSyncServer(work, { port });
      await pushed(wide);
      assert.doesNotMatch(await panel.innerText(), /há \d+ h/, 'the page and the core share the device clock');
      // Pressed from the keyboard, the button keeps the focus while it works and after.
      const syncButton = panel.getByRole('button', { name: 'Sincronizar agora' });
      await syncButton.focus();
      await narrow.page.keyboard.press('Enter');
      // The newest stamp wins: the narrow device's clock put its edit first, so it is the one kept
      // aside, and its report says so.
      await panel
        .getByText('1 alteração enviada. 1 nota atualizada. 1 conflito: a versão deste aparelho foi guardada em Versões anteriores.')
        .waitFor();
      assert.equal(await syncButton.evaluate((b) => b === document.activeElement), true, 'the focus stays on "Sincronizar agora"');
      for (const d of [wide, narrow]) {
        const note = (await d.rpc('exportSync')).notes.find((n) => n.id === shared.id);
        assert.equal(note.body, 'Editada no computador');
      }
      const kept = (await narrow.rpc('getNoteRevisions', shared.id)).map((r) => r.body);
      assert.ok(kept.includes('Editada no celular'), JSON.stringify(kept));
      assert.deepEqual([...wide.problems, ...narrow.problems], []);
    } finally {
      await wide.stop();
      await narrow.stop();
    }
  });
});

describe('the keyboard alone', { skip: contentPacks() ? false : 'no content folder or pack builder' }, () => {
  const desk = contentDeskForFile(contentPacks());
  // Every stop Tab reaches scrolls clear of the bottom bar, so the focus is never hidden under it.
  for (const [screen, params] of [
    ['home', ''],
    ['reader', 'ref=Romanos%208&v=livre'],
    ['notes', 'tab=notas'],
    ['search', 'tab=busca&q=amor'],
    ['plans', 'tab=planos'],
  ]) {
    test(`${screen}: the focused control is never under the bottom bar`, async () => {
      const { page, context, problems } = await desk.fresh({}, { width: 390, height: 844 });
      await page.goto(desk.server.at(params));
      await page.locator('.nav-narrow').waitFor();
      await page.locator('main h1, main h2').first().waitFor();
      const hidden = new Set();
      for (let i = 0; i < 60; i++) {
        await page.keyboard.press('Tab');
        const under = await page.evaluate(() => {
          const el = document.activeElement;
          if (!el || el === document.body || el.closest('.nav-narrow')) return null;
          const r = el.getBoundingClientRect();
          const bar = document.querySelector('.nav-narrow').getBoundingClientRect();
          return r.height > 0 && r.bottom > bar.top
            ? `${el.tagName} ${(el.getAttribute('aria-label') ?? el.textContent).trim().slice(0, 40)}`
            : null;
        });
        if (under) hidden.add(under);
      }
      assert.deepEqual([...hidden], []);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('"Exportar" pressed from the keyboard keeps the focus while the file is made and after', async () => {
    const { page, context, problems } = await desk.fresh({}, { width: 390, height: 844 });
    await page.goto(desk.server.at());
    const panel = page.getByRole('region', { name: 'Sincronizar por arquivo' });
    const button = panel.getByRole('button', { name: 'Exportar' });
    await button.focus();
    const download = page.waitForEvent('download');
    await page.keyboard.press('Enter');
    await download;
    await panel.getByRole('status').waitFor();
    assert.equal(await button.evaluate((b) => b === document.activeElement), true);
    assert.deepEqual(problems, []);
    await context.close();
  });

  // Closed from the keyboard or the close button, or saved, the note composer gives the focus back
  // to the header's "Nova nota" that opened it, as a sheet (390 px) and in the notes panel (1440 px).
  for (const [width, how] of [
    [390, 'Escape'],
    [390, 'Fechar nota'],
    [1440, 'Fechar nota'],
    [1440, 'Salvar'],
  ]) {
    test(`${width} px: the note composer closed by "${how}" gives the focus back to "Nova nota"`, async () => {
      const { page, context, problems } = await desk.fresh({ mode: 'study' }, { width, height: 900 });
      await page.goto(desk.server.at('ref=Romanos%208&v=livre'));
      const opener = page.getByRole('banner').getByRole('button', { name: 'Nova nota', exact: true });
      await opener.focus();
      await page.keyboard.press('Enter');
      const text = page.getByRole('textbox', { name: 'Texto da nota' });
      await text.waitFor();
      if (how === 'Escape') await page.keyboard.press('Escape');
      else if (how === 'Salvar') {
        await text.fill('Escrita pelo teclado');
        await page.getByRole('form', { name: 'Nova nota' }).getByRole('button', { name: 'Salvar' }).click();
      } else await page.getByRole('button', { name: 'Fechar nota' }).click();
      await page.getByRole('form', { name: 'Nova nota' }).waitFor({ state: 'detached' });
      await eventually(async () => assert.equal(await opener.evaluate((b) => b === document.activeElement), true));
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
