// Ink that stays on its words, in a real browser against `kalamo serve` over the livre pack: a
// pen line under three words and a sticker on one word, drawn at 1440 px, are looked at again at
// 1440, 1100 and 390 px and at font 100 % and 150 %, measuring the words with
// Range.getClientRects(); a stroke stored without a text anchor still draws from its verse box;
// the reader's floating bars, colour targets, Ctrl+Z on a verse highlight and the reading mode's
// notice.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, eventually, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { inkOnWords, wordRects } from './ink_words.mjs';

const skip = defaultPacks() ? false : 'no content folder or pack builder';

let server;
let browser;
let dataDir;
before(async () => {
  if (skip) return;
  dataDir = dataDirWith((id) => id === 'livre');
  server = await startServer({ dataDir });
  browser = await launchBrowser();
  await server.value('device.set', 'kalamo.onboarding-done', '1');
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
});

const rpc = (method, ...args) => server.value(method, ...args);
const liveInk = async () => (await rpc('exportSync')).inks.filter((s) => s.deletedAt === null);
const prefs = (fontScale) => rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study', fontScale }));

async function open(page) {
  await page.goto(server.at(`ref=${encodeURIComponent('Romanos 15')}&v=livre`));
  await page.locator('.ink-surface .verses').waitFor();
  await page.evaluate(() => document.fonts.ready);
}

describe('ink on its words', { skip }, () => {
  test('a line under three words and a sticker on one stay on them at 1440, 1100 and 390 px and at font 100 % and 150 %', async () => {
    await prefs(1);
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page);
    // The mode narrows the column: the words are measured once it is on.
    await page.getByRole('button', { name: 'Anotar' }).click();
    await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).waitFor();
    const words = await page.evaluate(wordRects, 2);
    const [a, , c] = words.slice(2, 5);
    assert.equal(a.rects.length, 1);
    assert.equal(a.rects[0].top, c.rects[0].top, 'the three words share a line');
    const y = a.rects[0].bottom - 3;
    await page.mouse.move(a.rects[0].left + 2, y);
    await page.mouse.down();
    await page.mouse.move(c.rects[0].right - 2, y, { steps: 16 });
    await page.mouse.up();
    await eventually(async () => assert.equal((await liveInk()).length, 1));
    await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).getByRole('button', { name: 'Adesivo' }).click();
    // The first ink brings the header's hide toggle, which moves the text: measured again.
    const target = (await page.evaluate(wordRects, 2))[7];
    const t = target.rects[0];
    await page.mouse.click((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    await eventually(async () => assert.equal((await liveInk()).length, 2));
    const stored = await liveInk();
    for (const s of stored) assert.ok(JSON.parse(s.data).anchor, `${s.kind} is anchored`);
    assert.ok(JSON.parse(stored.find((s) => s.kind === 'pen').data).pts.length > 1, 'box coordinates are kept beside the anchor');
    await page.getByRole('button', { name: 'Sair do modo Anotações' }).click();

    const expected = {
      pen: words.slice(2, 5).map((w) => `${w.index}:${w.word}`),
      sticker: [`${target.index}:${target.word}`],
    };
    // Leaving the mode gives the text its full column back: the ink follows.
    await eventually(async () => assert.deepEqual(await inkOnWords(page, 2), expected));
    for (const fontScale of [1, 1.5]) {
      await prefs(fontScale);
      for (const width of [1440, 1100, 390]) {
        await page.setViewportSize({ width, height: 900 });
        await open(page);
        await eventually(async () => assert.deepEqual(await inkOnWords(page, 2), expected, `${width} px, font ${fontScale * 100} %`));
      }
    }
    assert.deepEqual(problems, []);
    await context.close();
    for (const s of stored) await rpc('deleteInk', s.id);
  });

  test('a stroke stored without a text anchor still draws from its verse box', async () => {
    await prefs(1);
    const stroke = {
      book: 45,
      chapter: 15,
      verse: 3,
      kind: 'pen',
      color: '#2C7FB8',
      width: 2.6,
      data: JSON.stringify({
        pts: [
          [100, 500, 50],
          [600, 500, 50],
        ],
      }),
    };
    const { id } = await rpc('setInk', stroke);
    const { page, context, problems } = await openPage(browser, { width: 1100, height: 900 });
    await open(page);
    const line = page.locator(`svg.ink-layer [data-ink="${id}"] path`);
    await line.waitFor({ state: 'attached' });
    const [ink, box] = await Promise.all([
      line.evaluate((p) => p.getBoundingClientRect().toJSON()),
      page.locator('.ink-surface [data-verse="3"] .verse-text').evaluate((el) => el.getBoundingClientRect().toJSON()),
    ]);
    // From a tenth to six tenths across the verse, half way down it.
    assert.ok(Math.abs(ink.left - (box.left + box.width * 0.1)) < 3, `${JSON.stringify(ink)} in ${JSON.stringify(box)}`);
    assert.ok(Math.abs(ink.right - (box.left + box.width * 0.6)) < 3, `${JSON.stringify(ink)} in ${JSON.stringify(box)}`);
    assert.ok(Math.abs(ink.top + ink.height / 2 - (box.top + box.height / 2)) < 3, `${JSON.stringify(ink)} in ${JSON.stringify(box)}`);
    assert.deepEqual(problems, []);
    await context.close();
    await rpc('deleteInk', id);
  });

  test('the verse actions and the toolbar keep inside the reading column; colours are 24 px targets; Ctrl+Z undoes a highlight; "Leitura" says where the ink is', async () => {
    await prefs(1);
    const { id } = await rpc('setInk', {
      book: 45,
      chapter: 15,
      verse: 1,
      kind: 'sticker',
      color: '#2C7FB8',
      width: 2.4,
      data: JSON.stringify({ k: 'heart', x: 500, y: 500, s: 70 }),
    });
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page);
    const column = await page.locator('.desk-reader').evaluate((el) => el.getBoundingClientRect().toJSON());
    const inside = async (locator) => {
      const r = await locator.evaluate((el) => el.getBoundingClientRect().toJSON());
      assert.ok(r.left >= column.left && r.right <= column.right, `${JSON.stringify(r)} inside ${JSON.stringify(column)}`);
    };
    const targets = async (locator) => {
      for (const r of await locator.evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON())))
        assert.ok(r.width >= 24 && r.height >= 24, JSON.stringify(r));
    };

    // A verse highlight from the verse actions, undone by Ctrl+Z and redone by Ctrl+Y.
    await page.locator('.ink-surface [data-verse="2"] .verse-text').click();
    const actions = page.getByRole('toolbar', { name: 'Ações do versículo' });
    await inside(actions);
    await targets(actions.getByRole('group', { name: 'Grifar' }).getByRole('button'));
    await actions.getByRole('button', { name: 'Verde' }).click();
    const highlight = page.locator('.ink-surface [data-verse="2"][data-highlight="green"]');
    await highlight.waitFor();
    // The chosen colour shows more than a fill: a ring around it.
    assert.notEqual(await actions.getByRole('button', { name: 'Verde' }).evaluate((el) => getComputedStyle(el).outlineStyle), 'none');
    await page.keyboard.press('Control+z');
    await highlight.waitFor({ state: 'detached' });
    await eventually(async () =>
      assert.deepEqual((await rpc('getPassage', { ref: 'Romanos 15:2', version: 'livre', parallel: [] })).marks, []),
    );
    await page.keyboard.press('Control+y');
    await highlight.waitFor();

    const bar = page.getByRole('toolbar', { name: 'Ferramentas de anotação' });
    await page.getByRole('button', { name: 'Anotar' }).click();
    await inside(bar);
    await targets(bar.getByRole('group', { name: 'Cor' }).getByRole('button'));
    await bar.getByRole('button', { name: 'Sair do modo Anotações' }).click();

    // The reading mode draws no ink, and says so.
    await page.getByRole('group', { name: 'Modo de leitura' }).getByRole('button', { name: 'Leitura' }).click();
    const notice = page.getByRole('status').filter({ hasText: 'As anotações aparecem no modo Estudo' });
    await notice.waitFor();
    assert.equal(await page.locator('svg.ink-layer [data-ink]').count(), 0);
    await notice.getByRole('button', { name: 'Mudar para Estudo' }).click();
    await page.locator(`svg.ink-layer [data-ink="${id}"]`).waitFor({ state: 'attached' });
    assert.equal(await notice.count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
    await rpc('deleteInk', id);
    await rpc('clearMark', { book: 45, chapter: 15, verse: 2 }, 'highlight');
  });
});
