// The verse tools and the annotation tools in a real browser against `kalamo serve` over the
// packs `kalamo-pack defaults` builds (livre, web, kjv, tischendorf, codex and the lexicon):
// word-range marks by selection and by two taps, pen strokes that keep their place, undo and
// redo, stickers and the eraser, strokes turned into a note with a PNG, the versions, original,
// cross-reference tabs and the word study, and the bottom sheet at 390 px.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, beforeEach, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, eventually, launchBrowser, openPage, serves, startServer } from './day_harness.mjs';

const BIBLES = ['livre', 'web', 'kjv', 'tischendorf', 'codex', 'lexicon'];
const skip = !serves('getWordStudy') ? 'this build has no getWordStudy' : defaultPacks() ? false : 'no content folder or pack builder';

let server;
let browser;
let dataDir;
before(async () => {
  if (skip) return;
  dataDir = dataDirWith((id) => BIBLES.includes(id));
  server = await startServer({ dataDir });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
});

const rpc = (method, ...args) => server.value(method, ...args);

// Every test starts on a fresh device store in the study mode, without marks, ink or notes.
beforeEach(async () => {
  if (!server) return;
  const data = await rpc('exportSync');
  for (const n of data.notes) if (n.deletedAt === null) await rpc('deleteNote', n.id);
  for (const s of data.inks) if (s.deletedAt === null) await rpc('deleteInk', s.id);
  for (const m of data.textMarks)
    if (m.deletedAt === null)
      await rpc('clearTextMarks', {
        book: m.book,
        chapter: m.chapter,
        verse: m.verse,
        translationId: m.translationId,
        start: 0,
        end: 100000,
        style: m.style,
      });
  for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
  for (const key of ['reading_mode', 'reading_font_scale', 'annotations_hidden']) await rpc('setPref', key, null);
});

const liveMarks = async () => (await rpc('exportSync')).textMarks.filter((m) => m.deletedAt === null);
const liveInk = async () => (await rpc('exportSync')).inks.filter((s) => s.deletedAt === null);

async function open(page, ref) {
  await page.goto(server.at(`ref=${encodeURIComponent(ref)}&v=livre`));
  await page.locator('.ink-surface .verses').waitFor();
  await page.evaluate(() => document.fonts.ready);
}

// The screen rectangle of a phrase of a verse's main text, optionally selecting it.
function phraseRect(page, verse, phrase, select = false) {
  return page.evaluate(
    ([verse, phrase, select]) => {
      const el = document.querySelector(`.ink-surface [data-verse="${verse}"] .verse-text`);
      const start = el.textContent.indexOf(phrase);
      if (start < 0) throw new Error(`no "${phrase}" in ${el.textContent}`);
      const end = start + phrase.length;
      const range = document.createRange();
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      let seen = 0;
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const len = node.textContent.length;
        if (seen <= start && start <= seen + len) range.setStart(node, start - seen);
        if (seen <= end && end <= seen + len) {
          range.setEnd(node, end - seen);
          break;
        }
        seen += len;
      }
      if (select) {
        const sel = window.getSelection();
        sel.removeAllRanges();
        sel.addRange(range);
      }
      const r = range.getClientRects()[0];
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    },
    [verse, phrase, select],
  );
}

const ROMANS_8_1 = 'Portanto, agora, nenhuma condenação há para os que estão em Cristo Jesus';

async function drawAcross(page, rect, { steps = 12 } = {}) {
  const y = rect.top + rect.height / 2;
  await page.mouse.move(rect.left + 2, y);
  await page.mouse.down();
  await page.mouse.move(rect.right - 2, y + 1, { steps });
  await page.mouse.up();
}

async function annotate(page) {
  await page.getByRole('button', { name: 'Anotar' }).click();
  await page.getByRole('toolbar', { name: 'Ferramentas de anotação' }).waitFor();
}

const bar = (page) => page.getByRole('toolbar', { name: 'Ferramentas de anotação' });

describe('word-range marks', { skip }, () => {
  test('"nenhuma condenação" by selection and by two taps, kept over a reload at another size', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'Romanos 8');
    assert.ok((await page.locator('.ink-surface [data-verse="1"] .verse-text').textContent()).startsWith(ROMANS_8_1.slice(0, 30)));

    // A selection from the middle of "nenhuma" into "condenação" widens to the two words.
    await phraseRect(page, 1, 'nhuma conden', true);
    const marker = page.getByRole('toolbar', { name: 'Marcar o trecho “nenhuma condenação”' });
    await marker.waitFor();
    await marker.getByRole('group', { name: 'Grifar trecho' }).getByRole('button', { name: 'Amarelo' }).click();
    await marker.waitFor({ state: 'detached' });
    const text = (await rpc('getPassage', { ref: 'Romanos 8', version: 'livre', parallel: [] })).rows[0].texts.livre;
    const start = text.indexOf('nenhuma');
    let marks = await liveMarks();
    assert.equal(marks.length, 1);
    assert.deepEqual(
      [marks[0].start, marks[0].end, marks[0].style, marks[0].color, marks[0].quote],
      [start, start + 18, 'highlight', 'yellow', 'nenhuma condenação'],
    );
    await page.locator('.ink-surface [data-verse="1"] .text-mark[data-highlight="yellow"]').waitFor();

    // Two taps in the verse tools' "Notas" tab underline the same words, dashed.
    await page.getByRole('button', { name: 'Abrir o versículo 1', exact: true }).click();
    const tools = page.getByRole('region', { name: 'Versículo 1' });
    await tools.getByRole('tab', { name: /Notas/ }).click();
    const words = tools.getByRole('region', { name: 'Palavras do versículo' });
    await words.getByRole('button', { name: 'nenhuma', exact: true }).click();
    await words.getByRole('button', { name: 'condenação', exact: true }).click();
    await words.getByText('Trecho: “nenhuma condenação”').waitFor();
    // Each colour row's remove button says what it removes.
    for (const [where, name] of [
      [tools.getByRole('group', { name: 'Grifar', exact: true }), 'Remover grifo'],
      [tools.getByRole('group', { name: 'Sublinhar', exact: true }), 'Remover sublinhado'],
      [words.getByRole('group', { name: 'Grifar trecho' }), 'Remover grifo do trecho'],
      [words.getByRole('group', { name: 'Sublinhar trecho' }), 'Remover sublinhado do trecho'],
    ])
      await where.getByRole('button', { name, exact: true }).waitFor();
    await words.getByRole('group', { name: 'Estilo do sublinhado' }).getByRole('button', { name: 'Tracejado' }).click();
    await words.getByRole('group', { name: 'Sublinhar trecho' }).getByRole('button', { name: 'Azul' }).click();
    await words
      .getByRole('region', { name: 'Onde mais aparece' })
      .getByText(/“nenhuma condenação” em .* · \d+/)
      .waitFor();
    await page.waitForFunction(() => document.querySelector('.ink-surface [data-verse="1"] .text-mark[data-underline="blue"]'));
    marks = await liveMarks();
    const underline = marks.find((m) => m.style === 'underline');
    assert.deepEqual([underline.start, underline.end, underline.color, underline.lineStyle], [start, start + 18, 'blue', 'dashed']);

    // Reloaded at a larger font size the marks cover the same words.
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study', fontScale: 1.4 }));
    await open(page, 'Romanos 8');
    const marked = await page.locator('.ink-surface [data-verse="1"] .text-mark[data-highlight="yellow"]').allTextContents();
    assert.deepEqual(marked, ['nenhuma condenação']);
    assert.deepEqual(await page.locator('.ink-surface [data-verse="1"] .text-mark[data-line="dashed"]').allTextContents(), [
      'nenhuma condenação',
    ]);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('annotation mode', { skip }, () => {
  // The verse box is the unit of ink: while the text column keeps its measure (a wider window)
  // or scales with the font, the words keep their place in the box, and so does the stroke.
  test('a pen stroke stays on its words when the window widens and the font size changes', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'Romanos 8');
    await annotate(page);
    await drawAcross(page, await phraseRect(page, 5, 'carne'), { steps: 20 });
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-ink]').length === 1);
    await page.waitForFunction(() => document.querySelector('.annotation-bar button[disabled]')?.textContent !== 'Desfazer');
    const [stroke] = await liveInk();
    assert.equal(stroke.verse, 5);
    assert.equal(stroke.kind, 'pen');
    assert.equal(stroke.color, '#2C7FB8');
    assert.equal(stroke.width, 2.6);

    const onWord = async () => {
      const word = await phraseRect(page, 5, 'carne');
      const ink = await page
        .locator('svg.ink-layer [data-ink] path')
        .first()
        .evaluate((p) => {
          const r = p.getBoundingClientRect();
          return { left: r.left, right: r.right, y: r.top + r.height / 2 };
        });
      assert.ok(ink.left >= word.left - 6 && ink.right <= word.right + 6, `${JSON.stringify(ink)} over ${JSON.stringify(word)}`);
      assert.ok(ink.y > word.top && ink.y < word.bottom, `${JSON.stringify(ink)} over ${JSON.stringify(word)}`);
    };
    await onWord();
    await page.setViewportSize({ width: 1920, height: 1000 });
    await eventually(onWord);
    await page.getByRole('button', { name: 'Sair do modo Anotações' }).click();
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study', fontScale: 1.3 }));
    await open(page, 'Romanos 8');
    await onWord();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('undo and redo a stroke, place a sticker, erase it', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'Romanos 8');
    await annotate(page);
    await drawAcross(page, await phraseRect(page, 2, 'lei'));
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-ink]').length === 1);
    await bar(page).getByRole('button', { name: 'Desfazer' }).click();
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-ink]').length === 0);
    await page.waitForFunction(() => !document.querySelector('.ink-surface svg [data-ink]'));
    assert.equal((await liveInk()).length, 0);
    await page.keyboard.press('Control+Shift+Z');
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-ink]').length === 1);
    await page.waitForTimeout(300);
    assert.equal((await liveInk()).length, 1);

    // A sticker where the pointer presses.
    await bar(page).getByRole('button', { name: 'Adesivo' }).click();
    await page.getByRole('group', { name: 'Adesivo' }).getByRole('button', { name: 'Coração' }).click();
    const spot = await phraseRect(page, 3, 'carne');
    await page.mouse.click(spot.left + spot.width / 2, spot.top + spot.height / 2);
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-kind="sticker"]').length === 1);
    await page.waitForTimeout(300);
    const sticker = (await liveInk()).find((s) => s.kind === 'sticker');
    assert.equal(sticker.verse, 3);
    const data = JSON.parse(sticker.data);
    assert.equal(data.k, 'heart');
    assert.equal(data.s, 70);
    assert.ok(Math.abs(data.r) <= 12);

    // The eraser over the sticker removes it in one step; undo brings it back.
    await bar(page).getByRole('button', { name: 'Borracha' }).click();
    await page.mouse.move(spot.left, spot.top + spot.height / 2);
    await page.mouse.down();
    await page.mouse.move(spot.right, spot.top + spot.height / 2, { steps: 10 });
    await page.mouse.up();
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-kind="sticker"]').length === 0);
    await page.waitForTimeout(300);
    assert.deepEqual(
      (await liveInk()).map((s) => s.kind),
      ['pen'],
    );
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-kind="sticker"]').length === 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('two strokes become a note carrying a PNG of them', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'Romanos 8');
    await annotate(page);
    await drawAcross(page, await phraseRect(page, 1, 'nenhuma'));
    await drawAcross(page, await phraseRect(page, 1, 'Cristo'));
    await page.waitForFunction(() => document.querySelectorAll('svg.ink-layer [data-ink]').length === 2);
    await bar(page).getByRole('button', { name: 'Selecionar' }).click();
    await bar(page).getByRole('button', { name: 'Tudo' }).click();
    await bar(page).getByText('2 selecionadas').waitFor();
    await bar(page).getByRole('button', { name: 'Virar nota' }).click();
    await bar(page).getByText('Nota criada em Romanos 8:1.').waitFor();
    const notes = (await rpc('exportSync')).notes.filter((n) => n.deletedAt === null);
    assert.equal(notes.length, 1);
    assert.match(notes[0].body, /^> \[\[Romanos 8:1\]\] Portanto, agora, nenhuma condenação/);
    const id = /!\[Anotação à mão\]\(anexo:([a-z0-9]{16})\)/.exec(notes[0].body)?.[1];
    assert.ok(id, notes[0].body);
    const attachment = (await rpc('getAttachments')).find((a) => a.id === id);
    assert.equal(attachment.mime, 'image/png');
    assert.equal(attachment.name, 'anotacao-Romanos-8-1.png');
    const blob = await rpc('attachments.getBlob', id);
    assert.equal(Buffer.from(blob.data, 'base64').subarray(1, 4).toString(), 'PNG');
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('verse tools', { skip }, () => {
  test('João 3:16: every version, pinning one reads it beside the text; cross references open', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'João 3');
    await page.getByRole('button', { name: 'Abrir o versículo 16' }).click();
    await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Comparar' }).click();
    const tools = page.getByRole('region', { name: 'Versículo 16' });
    await tools.getByRole('heading', { name: 'João 3:16' }).waitFor();
    await tools.locator('.vt-version').first().waitFor();
    const labels = await tools.locator('.vt-version-label').allTextContents();
    const installed = (await rpc('getVerseVersions', { book: 43, chapter: 3, verse: 16 })).versions.map(
      (v) => `${v.label} · ${v.langName}`,
    );
    assert.deepEqual([...labels].sort(), [...installed].sort());
    assert.ok(installed.length >= 3);
    await tools.getByRole('button', { name: /^Fixar: KJV/ }).click();
    await tools.getByRole('region', { name: 'Comparando' }).getByText('Comparando · 1').waitFor();
    assert.deepEqual(JSON.parse((await rpc('device.snapshot'))['kalamo.compare-versions']), ['kjv']);
    await tools.getByRole('button', { name: 'Ler ao lado do texto' }).click();
    await page.waitForFunction(() => new URL(location.href).searchParams.get('p') === 'kjv');
    await page.getByRole('table', { name: 'Versões lado a lado' }).getByRole('columnheader', { name: /KJV/ }).waitFor();

    // Cross references of the same verse (still selected: the chapter and main version stay).
    await tools.getByRole('tab', { name: 'Cruzadas' }).click();
    await tools.getByText(/^\d+ referências$/).waitFor();
    const first = tools.locator('.vt-xref').first();
    const title = await first.locator('strong').textContent();
    await first.click();
    await page.waitForFunction((t) => document.querySelector('.reader-titles h1')?.textContent.startsWith(t.split(':')[0]), title);
    assert.equal((await rpc('device.snapshot'))['kalamo.verse-tab'], 'xref');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the original text: Greek with glosses and the study of λόγος; Hebrew right to left', async () => {
    const { page, context, problems } = await openPage(browser, { width: 1440, height: 900 });
    await open(page, 'João 1');
    await page.getByRole('button', { name: 'Abrir o versículo 1', exact: true }).click();
    await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Palavra' }).click();
    const tools = page.getByRole('region', { name: 'Versículo 1' });
    const words = tools.locator('.original-words');
    await words.waitFor();
    // The lexicon's Greek words are the Textus Receptus, and the box says so.
    assert.equal(
      await page.getByRole('region', { name: 'Texto original' }).locator('.original-box-name').textContent(),
      'Textus Receptus (grego)',
    );
    assert.equal(await words.getAttribute('lang'), 'grc');
    const logos = words.getByRole('button', { name: /: Word, G3056$/ }).first();
    assert.ok((await logos.locator('.ow-gloss').textContent()).length > 0);
    assert.equal(await logos.evaluate((b) => getComputedStyle(b).fontFamily.includes('Gentium Book Plus')), true);
    await logos.click();
    const study = page.getByRole('dialog');
    await study.getByText('G3056', { exact: true }).waitFor();
    const total = Number(/· (\d+) vezes/.exec(await study.locator('.ws-occurrences h3').textContent())[1]);
    assert.ok(total > 200);
    assert.equal(await study.locator('.ws-occurrence').count(), 20);
    assert.match(await study.locator('.ws-occurrence').first().textContent(), /^Mateus/);
    assert.match(await study.getByRole('region', { name: 'Nesta passagem' }).textContent(), /Substantivo Nominativo Singular Masculino/);
    await study.getByRole('button', { name: `Mostrar mais (${total - 20} restantes)` }).click();
    await page.waitForFunction(() => document.querySelectorAll('.ws-occurrence').length === 60);
    await study.getByRole('button', { name: `Mostrar mais (${total - 60} restantes)` }).waitFor();
    await page.keyboard.press('Escape');
    await study.waitFor({ state: 'detached' });

    // The box above the verses of Gênesis 1 is Hebrew, right to left.
    await open(page, 'Gênesis 1');
    const box = page.getByRole('region', { name: 'Texto original' });
    await box.locator('.original-words').waitFor();
    assert.equal(await box.locator('.original-words').getAttribute('dir'), 'rtl');
    assert.equal(await box.locator('.original-words').getAttribute('lang'), 'hbo');
    assert.equal(await box.locator('.original-box-name').textContent(), 'Leningrado (hebraico)');
    await box.getByRole('button', { name: 'Interlinear' }).click();
    const first = box.locator('.original-verse').first().locator('.original-word').first();
    assert.equal(await first.evaluate((b) => getComputedStyle(b).fontFamily.includes('Noto Serif Hebrew')), true);
    // Right to left: the first word sits right of the second.
    const [a, b] = await box
      .locator('.original-verse')
      .first()
      .locator('.original-word')
      .evaluateAll((els) => els.slice(0, 2).map((e) => e.getBoundingClientRect().left));
    assert.ok(a > b);

    // A deuterocanonical verse has no original text: the tab says so and the box stays away.
    await page.goto(server.at('ref=Tobias%201&v=web'));
    await page.locator('.ink-surface .verses').waitFor();
    await page.getByRole('button', { name: 'Abrir o versículo 1', exact: true }).click();
    await page.getByRole('region', { name: 'Versículo 1' }).getByRole('tab', { name: 'Original' }).click();
    await page.getByText('Não há texto original para este versículo.').waitFor();
    assert.equal(await page.getByRole('region', { name: 'Texto original' }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('390 px: the verse tools open as a bottom sheet from the verse actions', async () => {
    const { page, context, problems } = await openPage(browser, { width: 390, height: 844 });
    await open(page, 'João 3');
    await page.getByRole('button', { name: 'Abrir o versículo 16' }).click();
    await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Referências' }).click();
    const sheet = page.getByRole('dialog', { name: 'Ferramentas do versículo' });
    await sheet.waitFor();
    await sheet.getByRole('tab', { name: 'Cruzadas', selected: true }).waitFor();
    await sheet.getByText(/^\d+ referências$/).waitFor();
    await sheet.getByRole('tab', { name: 'Versões' }).click();
    await sheet.locator('.vt-version').first().waitFor();
    const box = await sheet.boundingBox();
    assert.ok(box.y + box.height >= 843 && box.width >= 389, JSON.stringify(box));
    await sheet.getByRole('tab', { name: /Notas/ }).click();
    await sheet.getByRole('button', { name: 'Nova nota' }).click();
    await sheet.waitFor({ state: 'detached' });
    await page.getByRole('tab', { name: 'Notas', selected: true }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });
});
