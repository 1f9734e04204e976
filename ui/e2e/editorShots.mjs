// Pictures of the note editor (live display, with the caret inside a bold word) and of the body
// it renders, light and dark, wide and narrow, for a person to look at. Not a test.
//
//   node ui/e2e/editorShots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_PACK_BIN,
//                                           KALAMO_CONTENT_DIR as for the e2e suite)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { buildEditorPage } from './editor/build.mjs';
import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from './harness.mjs';

const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots'));
fs.mkdirSync(dir, { recursive: true });
const packs = contentPacks();
const dataDir = packs ? dataDirWithPacks(packs) : undefined;
const pageDir = buildEditorPage();
const server = await startServer({ dataDir, assets: pageDir });
const browser = await launchBrowser();

// A 240 x 160 picture: a warm gradient, drawn as raw RGB rows.
function picture() {
  const w = 240;
  const h = 160;
  const rows = [];
  for (let y = 0; y < h; y++) {
    const row = Buffer.alloc(1 + w * 3);
    for (let x = 0; x < w; x++) row.set([180 + (x % 60), 90 + Math.floor(y / 2), 40 + Math.floor(x / 4)], 1 + x * 3);
    rows.push(row);
  }
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) {
      c ^= b;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'ascii');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from('89504e470d0a1a0a', 'hex'),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

try {
  const attached = await server.call('attachFile', { name: 'Pôr do sol.png', mime: 'image/png', data: picture().toString('base64') });
  if (!attached.ok) throw new Error(attached.error);
  const body = [
    '# Vida no Espírito',
    'Nenhuma **condenação** há para os que estão em Cristo, diz [[Romanos 8:1]]; ver também [[Graça]] e *a nova vida*.',
    '',
    '- a lei do Espírito ==liberta==',
    '- [x] ler o capítulo inteiro',
    '- [ ] comparar com [[Gálatas 5:16|andar no Espírito]]',
    '1. <u>primeiro</u> ponto',
    '> Onde está o Espírito do Senhor, aí há liberdade.',
    '---',
    '![[Romanos 8:28]]',
    `![Pôr do sol](anexo:${attached.value.id})`,
    'Mais em [um estudo](https://exemplo.org/estudo) e em <font=hand>letra de mão</font>.',
  ].join('\n');
  for (const theme of ['light', 'dark'])
    for (const [layout, width, height] of [
      ['wide', 1280, 1400],
      ['narrow', 390, 2000],
    ]) {
      const { page, context } = await openPage(browser, { width, height, colorScheme: theme });
      await page.goto(server.at(`theme=${theme}`));
      await page.locator('.cm-content').waitFor();
      await page.evaluate((b) => window.setNoteBody(b), body);
      await page.locator('section.rendered figure.note-embed blockquote').waitFor();
      await page.locator('section.rendered .note-image img').waitFor();
      // The caret inside "condenação": its bold markers are dimmed, the others hidden.
      await page.locator('.cm-md-bold').click();
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(dir, `editor-${theme}-${layout}.png`), fullPage: true });
      await context.close();
    }
  console.log(`imagens em ${dir}`);
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(pageDir, { recursive: true, force: true });
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
}
