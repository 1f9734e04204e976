// The creation area in a real browser against `kalamo serve` with the content packs: the five
// tabs, the outline's desktop message, the slide deck and the verse card as downloaded files.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';

import { contentDeskForFile, contentPacks, serves } from './harness.mjs';

const skip = !serves('create.buildDeck')
  ? 'this build has no create.buildDeck'
  : contentPacks()
    ? false
    : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();
const desk = contentDeskForFile(packs);
const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

// The entries of a zip file, read from its central directory.
function unzip(buffer) {
  let end = buffer.length - 22;
  while (end >= 0 && buffer.readUInt32LE(end) !== 0x06054b50) end--;
  assert.ok(end >= 0, 'no end of central directory');
  const count = buffer.readUInt16LE(end + 10);
  let at = buffer.readUInt32LE(end + 16);
  const files = new Map();
  for (let i = 0; i < count; i++) {
    assert.equal(buffer.readUInt32LE(at), 0x02014b50, 'broken central directory');
    const method = buffer.readUInt16LE(at + 10);
    const size = buffer.readUInt32LE(at + 20);
    const nameLength = buffer.readUInt16LE(at + 28);
    const extra = buffer.readUInt16LE(at + 30);
    const comment = buffer.readUInt16LE(at + 32);
    const local = buffer.readUInt32LE(at + 42);
    const name = buffer.toString('utf8', at + 46, at + 46 + nameLength);
    const start = local + 30 + buffer.readUInt16LE(local + 26) + buffer.readUInt16LE(local + 28);
    const raw = buffer.subarray(start, start + size);
    files.set(name, method === 8 ? zlib.inflateRawSync(raw) : raw);
    at += 46 + nameLength + extra + comment;
  }
  return files;
}

async function openPassage(page, ref, version = 'livre') {
  await page.goto(desk.server.at(new URLSearchParams({ ref, v: version }).toString()));
  await page.locator('.verses, .parallel').first().waitFor();
}

const area = (page) => page.getByRole('region', { name: 'Área de criação' });

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The colour of a pixel of a PNG, decoded by the browser.
async function pixel(page, png, x, y) {
  return page.evaluate(
    async ({ data, x, y }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      return Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3));
    },
    { data: png.toString('base64'), x, y },
  );
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
const near = (got, want, tolerance) => got.every((v, i) => Math.abs(v - want[i]) <= tolerance);

describe('creation area', { skip }, () => {
  test('wide: five tabs opened on the slides; the desktop outline message; an outline by hand kept and used; the ask panel', async () => {
    const { page, context, problems } = await desk.fresh({}, WIDE);
    await openPassage(page, 'Romanos 8');
    const a = area(page);
    await a.getByText('Transforme o estudo de Romanos 8 em materiais.').waitFor();
    assert.deepEqual(await a.getByRole('tab').allTextContents(), ['Esboço', 'Slides', 'Imagem', 'Áudio', 'Perguntar']);
    // It opens on a tab that works without any service.
    assert.equal(await a.getByRole('tab', { name: 'Slides' }).getAttribute('aria-selected'), 'true');
    await a.getByText(/^\d+ lâminas: capa, \d+ de texto e encerramento\.$/).waitFor();

    await a.getByRole('tab', { name: 'Esboço' }).click();
    await a.getByRole('button', { name: 'Sermão' }).click();
    await a.getByText('Ideia central, introdução, três pontos e conclusão. Gerado por IA: confira com o texto.').waitFor();
    await a.getByRole('button', { name: 'Gerar esboço' }).click();
    await a.getByRole('alert').filter({ hasText: 'O esboço por IA precisa de um servidor e ainda não funciona no app local.' }).waitFor();

    await a.getByRole('tab', { name: 'Slides' }).click();
    await a.getByText(/^\d+ lâminas: capa, \d+ de texto e encerramento\.$/).waitFor();
    const outline = a.getByRole('checkbox', { name: 'Incluir o esboço (escreva ou gere no modo Esboço)' });
    assert.equal(await outline.isDisabled(), true);
    assert.equal(await a.getByRole('checkbox', { name: 'Incluir as notas da passagem (0)' }).isDisabled(), true);

    // An outline written by hand is kept with the passage and goes into the slides.
    await a.getByRole('tab', { name: 'Esboço' }).click();
    await a.getByLabel('Seu esboço').fill('# Nenhuma condenação\n- Em Cristo\n- Pelo Espírito\n# A glória futura\n- A criação geme');
    await a.getByRole('button', { name: 'Guardar com a passagem' }).click();
    await a.getByText('Esboço guardado com a passagem, como registro de sermão.').waitFor();
    const kept = (await desk.rpc('exportSync')).notes.filter((n) => n.kind === 'sermon_preached' && n.deletedAt === null);
    assert.equal(kept.length, 1);
    assert.match(kept[0].body, /^# Nenhuma condenação/);
    await a.getByRole('tab', { name: 'Slides' }).click();
    await a.getByRole('checkbox', { name: 'Incluir o esboço' }).check();
    await a.getByText(/^\d+ lâminas: capa, \d+ de texto, 2 de tópicos e encerramento\.$/).waitFor();

    // switching tabs keeps the outline's state
    await a.getByRole('tab', { name: 'Esboço' }).click();
    await a.getByRole('alert').filter({ hasText: 'precisa de um servidor' }).waitFor();
    await a.getByRole('tab', { name: 'Áudio' }).click();
    await a.getByText('Áudio · Romanos 8').waitFor();
    await a.getByRole('tab', { name: 'Perguntar' }).click();
    await a.getByPlaceholder('Ex.: O que Romanos 8 ensina sobre…').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('slides of Romanos 8 on the dark scheme download as a presentation with dark slides; the writer loads before the click', async () => {
    const { page, context } = await desk.fresh({}, WIDE);
    const writer = page.waitForRequest((r) => /\/assets\/pptxgen[^/]*\.js$/.test(r.url()));
    await openPassage(page, 'Romanos 8');
    await writer; // fetched while the area is open, before any deck is asked for
    const a = area(page);
    await a.getByRole('tab', { name: 'Slides' }).click();
    await a.getByRole('button', { name: 'Fundo escuro (projeção)' }).click();
    const summary = await a.getByText(/lâminas: capa/).textContent();
    const total = Number(/^(\d+)/.exec(summary)[1]);
    const file = await downloaded(page, () => a.getByRole('button', { name: 'Baixar apresentação (.pptx)' }).click());
    assert.equal(file.name, 'Romanos 8.pptx');
    const entries = unzip(file.bytes);
    assert.ok(entries.has('ppt/slides/slide1.xml'));
    assert.ok(entries.has(`ppt/slides/slide${total}.xml`));
    assert.ok(!entries.has(`ppt/slides/slide${total + 1}.xml`));
    const cover = entries.get('ppt/slides/slide1.xml').toString('utf8');
    assert.match(cover, /12201D/);
    assert.match(cover, /Romanos 8/);
    const verses = entries.get('ppt/slides/slide2.xml').toString('utf8');
    assert.match(verses, /Romanos 8:1/);
    await a.getByText('Apresentação baixada.').waitFor();
    await context.close();
  });

  test('a square card of João 3:16 in "Azul" is a 1080×1080 PNG on the theme gradient; a long passage is cut', async () => {
    const { page, context, problems } = await desk.fresh({}, WIDE);
    await openPassage(page, 'João 3:16');
    const a = area(page);
    await a.getByRole('tab', { name: 'Imagem' }).click();
    assert.equal(await a.getByLabel('Do versículo').inputValue(), '16');
    await a.getByRole('button', { name: 'Quadrado' }).click();
    await a.getByRole('button', { name: 'Azul' }).click();
    await a.getByRole('img', { name: 'Cartão de João 3:16' }).waitFor();
    const save = a.getByRole('button', { name: 'Baixar PNG' });
    await page.waitForFunction((b) => !b.disabled, await save.elementHandle());
    const file = await downloaded(page, () => save.click());
    assert.match(file.name, /^kalamo-joao-3-16-[a-z0-9-]+\.png$/);
    assert.equal(file.bytes.toString('latin1', 1, 4), 'PNG');
    assert.deepEqual([file.bytes.readUInt32BE(16), file.bytes.readUInt32BE(20)], [1080, 1080]);
    // the top-left corner is under the faint edge of the glow, the bottom one outside it
    assert.ok(near(await pixel(page, file.bytes, 1, 1), rgb('#233057'), 10), 'top colour');
    assert.ok(near(await pixel(page, file.bytes, 1, 1078), rgb('#4A67AE'), 4), 'bottom colour');
    await a.getByText('Imagem baixada.').waitFor();

    // a chapter of many verses starts at its first verse; the whole of it does not fit and is cut
    await openPassage(page, 'João 3');
    await a.getByRole('tab', { name: 'Imagem' }).click();
    assert.equal(await a.getByLabel('Do versículo').inputValue(), '1');
    assert.equal(await a.getByLabel('Até o versículo').inputValue(), '1');
    await a.getByLabel('Até o versículo').selectOption('36');
    await a.getByText('O texto é longo e foi abreviado no cartão. Escolha menos versículos para ele caber inteiro.').waitFor();
    // Cut short, the card is named after the verses it shows, not the 36 asked.
    const name = await a.locator('canvas[role=img]').getAttribute('aria-label');
    const shown = /^Cartão de João 3:1–(\d+)$/.exec(name);
    assert.ok(shown && Number(shown[1]) < 36 && Number(shown[1]) > 1, name);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('narrow: "Criar" holds the five tabs; "Compartilhar" from the verse tools opens the card in a dialog', async () => {
    const { page, context, problems } = await desk.fresh({}, NARROW);
    await openPassage(page, 'Romanos 8');
    await page.getByRole('tab', { name: 'Criar' }).click();
    const a = area(page);
    assert.equal(await a.getByRole('tab').count(), 5);
    // the lead line is only on the wide desk
    assert.equal(await a.getByText(/Transforme o estudo/).count(), 0);

    // what the verse tools send, in the version the verses are read in
    await page.evaluate(() =>
      window.dispatchEvent(
        new CustomEvent('kalamo:verse-card', { detail: { versionId: 'livre', book: 45, chapter: 8, verseStart: 28, verseEnd: 29 } }),
      ),
    );
    const dialog = page.getByRole('dialog', { name: 'Compartilhar Romanos 8:28–29' });
    await dialog.getByText('Um cartão com o texto, feito no seu aparelho. Não é uma imagem gerada por IA.').waitFor();
    await dialog.getByRole('img', { name: 'Cartão de Romanos 8:28–29' }).waitFor();
    const save = dialog.getByRole('button', { name: 'Baixar PNG' });
    await page.waitForFunction((b) => !b.disabled, await save.elementHandle());
    const file = await downloaded(page, () => save.click());
    assert.match(file.name, /^kalamo-romanos-8-28-29-/);
    assert.deepEqual([file.bytes.readUInt32BE(16), file.bytes.readUInt32BE(20)], [1080, 1350]);

    // a verse of another chapter is read for the card
    await page.keyboard.press('Escape');
    await page.evaluate(() =>
      window.dispatchEvent(
        new CustomEvent('kalamo:verse-card', { detail: { versionId: 'livre', book: 43, chapter: 3, verseStart: 16, verseEnd: 16 } }),
      ),
    );
    await page.getByRole('dialog', { name: 'Compartilhar João 3:16' }).getByRole('img', { name: 'Cartão de João 3:16' }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });
});
