// Pictures of the "Áudio" tab for a person to look at, light and dark, wide and narrow: signed
// out, signed in with a cloned voice and generated audio, the cloning dialog, and the Voicebox
// card not found and found (a few lines of node answer for Voicebox, which cannot be installed
// here). Not a test; it checks nothing.
//
//   node ui/e2e/voices_shots.mjs [folder]     (default build/shots/voices; KALAMO_BIN,
//                                              KALAMO_UI_DIST, KALAMO_PACK_BIN, KALAMO_CONTENT_DIR,
//                                              KALAMO_SERVER_BIN)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { contentDesk, contentPacks, settle, shotsFolder } from './harness.mjs';
import { startSyncServer } from './sync_server.mjs';

const { dir } = shotsFolder('voices');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-voices-shots-'));
const sync = await startSyncServer(work, { voiceTestMode: true });
process.env.KALAMO_SYNC_SERVER = sync.address;
const desk = await contentDesk(contentPacks());
// Tall windows, so that a whole card fits without scrolling the desk under its sticky header.
const WIDE = { width: 1440, height: 2400 };
const NARROW = { width: 390, height: 2400 };

let voiceboxUp = false;
const voicebox = http.createServer((req, res) => {
  if (!voiceboxUp) return res.destroy();
  res.setHeader('Content-Type', 'application/json');
  res.end(req.url === '/profiles' ? JSON.stringify({ data: [{ profile_id: 7, title: 'Pastor' }, 'Ana'] }) : '{}');
});
await new Promise((r) => voicebox.listen(0, '127.0.0.1', r));

async function shoot(page, locator, name) {
  await settle(page);
  await locator.scrollIntoViewIfNeeded();
  await locator.screenshot({ path: path.join(dir, `${name}.png`) });
  console.log(path.join(dir, `${name}.png`));
}

const ACCOUNT = { email: 'fotos@exemplo.com', password: 'senha-forte-1' };

// A fresh device store forgets the session, so a signed-in picture signs in again first.
async function audioTab(size, theme, signedIn = false) {
  const { page, context } = await desk.fresh({ theme }, size);
  if (signedIn) await desk.rpc('cloud.signIn', { ...ACCOUNT, create: false });
  await desk.rpc('device.set', 'kalamo.voicebox-port', String(voicebox.address().port));
  await page.goto(desk.server.at('ref=Salmos%2023&v=livre'));
  await page.locator('.verses').first().waitFor();
  if (size === NARROW) await page.getByRole('tab', { name: 'Criar' }).click();
  const area = page.getByRole('region', { name: 'Área de criação' });
  await area.getByRole('tab', { name: 'Áudio' }).click();
  await area.getByText(/Servidor Ativo|Serviço offline/).waitFor();
  await area.getByRole('radio').first().waitFor();
  return { page, context, area };
}

try {
  const sizes = [
    [WIDE, 'light'],
    [WIDE, 'dark'],
    [NARROW, 'light'],
    [NARROW, 'dark'],
  ];
  for (const [size, theme] of sizes) {
    const { page, context, area } = await audioTab(size, theme);
    const tag = `${size.width}-${theme}`;
    await shoot(page, area.locator('.audio-tab'), `signed-out-${tag}`);
    await area.getByRole('button', { name: 'Clonar Voz' }).click();
    await shoot(page, page.getByRole('dialog'), `dialog-signed-out-${tag}`);
    await page.getByRole('dialog').getByRole('button', { name: 'Fechar' }).click();
    await area.getByText('Avançado: voz do Voicebox').click();
    await area.getByText('Voicebox não encontrado. Abra-o e tente de novo.').waitFor();
    await shoot(page, page.locator('.voicebox'), `voicebox-not-found-${tag}`);
    voiceboxUp = true;
    await area.getByRole('button', { name: 'Procurar de novo' }).click();
    await area.getByRole('button', { name: 'Ouvir pelo Voicebox' }).click();
    await area.getByText('Enviado ao Voicebox — o som toca por ele.').waitFor();
    await shoot(page, page.locator('.voicebox'), `voicebox-found-${tag}`);
    voiceboxUp = false;
    await context.close();
  }

  await desk.rpc('cloud.signIn', { ...ACCOUNT, create: true });
  const wav = await desk.rpc('cloud.synthesize', { text: 'Amostra da minha voz para as fotos.', language: 'pt' });
  await desk.rpc('cloud.cloneVoice', { name: 'Voz do Pastor', audioBase64: wav.data, language: 'pt' });
  for (const [size, theme] of sizes) {
    const { page, context, area } = await audioTab(size, theme, true);
    const tag = `${size.width}-${theme}`;
    await area.getByRole('radio', { name: /Voz do Pastor/ }).click();
    await area.getByRole('button', { name: 'Ouvir com Minha Voz Clonada' }).click();
    await page.waitForFunction(() => (document.querySelector('audio.voice-generated')?.currentTime ?? 0) > 0.5);
    await area.getByRole('button', { name: 'Pausar' }).click();
    await shoot(page, area.locator('.audio-tab'), `with-voices-${tag}`);
    await area.getByRole('button', { name: 'Gerenciar' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Suas vozes cadastradas no servidor (1):').waitFor();
    await shoot(page, dialog, `dialog-signed-in-${tag}`);
    await context.close();
  }
} finally {
  voicebox.close();
  await desk.stop();
  await sync.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
