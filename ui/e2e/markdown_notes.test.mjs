// The "Notas em Markdown" panel in browser mode: the notes go out as a .zip download and come back
// into a fresh device by upload, once; a file that is not a .zip gets its message.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, serves, startServer } from './harness.mjs';

const skip = !serves('notes.exportMarkdownZip')
  ? 'this build has no Markdown notes'
  : contentPacks()
    ? false
    : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();

async function device() {
  const dataDir = dataDirWithPacks(packs);
  const server = await startServer({ dataDir });
  const rpc = (method, ...args) => server.value(method, ...args);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  return {
    rpc,
    at: () => server.at(),
    async stop() {
      await server.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

let work;
let browser;
before(async () => {
  if (skip) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-markdown-e2e-'));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

describe('notes in Markdown', { skip }, () => {
  test('a .zip out of one device and into a fresh one, once', async () => {
    const a = await device();
    const c = await device();
    try {
      const png = Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(300, 7)]);
      const image = await a.rpc('attachFile', { name: 'culto.png', mime: 'image/png', data: png.toString('base64') });
      await a.rpc('createNote', { book: 43, chapter: 3, verseStart: 16, body: `# Amor\n[[Graça]] ![culto](anexo:${image.id})` });
      await a.rpc('createNote', {
        book: 45,
        chapter: 8,
        verseStart: 28,
        body: '',
        kind: 'sermon_heard',
        eventDate: '2026-01-04',
        source: 'Pr. João',
      });
      const pageA = (await openPage(browser)).page;
      await pageA.goto(a.at());
      const panelA = pageA.getByRole('region', { name: 'Notas em Markdown' });
      const [download] = await Promise.all([
        pageA.waitForEvent('download'),
        panelA.getByRole('button', { name: 'Baixar as notas (.zip)' }).click(),
      ]);
      assert.match(download.suggestedFilename(), /^Kalamo notas \d{4}-\d{2}-\d{2}\.zip$/);
      await panelA.getByText(/^2 notas e 1 anexo exportados para Kalamo notas /).waitFor();
      const zip = path.join(work, 'notas.zip');
      await download.saveAs(zip);

      const pageC = (await openPage(browser)).page;
      await pageC.goto(c.at());
      const panelC = pageC.getByRole('region', { name: 'Notas em Markdown' });
      const upload = panelC.getByLabel('Escolher o .zip das notas');
      await upload.setInputFiles(zip);
      await panelC.getByText('2 notas novas.').waitFor();
      await upload.setInputFiles(zip);
      await panelC.getByText('Nada novo: este aparelho já estava em dia.').waitFor();
      const notes = (await c.rpc('exportSync')).notes;
      assert.deepEqual(notes.map((n) => n.body).sort(), ['', `# Amor\n[[Graça]] ![culto](anexo:${image.id})`]);
      assert.equal((await c.rpc('attachments.getBlob', image.id)).data, png.toString('base64'));

      const notZip = path.join(work, 'notas.txt');
      fs.writeFileSync(notZip, 'não sou um zip');
      await upload.setInputFiles(notZip);
      await panelC.getByRole('alert').getByText('O arquivo enviado não é um .zip que dê para abrir.').waitFor();
    } finally {
      await a.stop();
      await c.stop();
    }
  });
});
