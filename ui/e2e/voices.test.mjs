// The "Áudio" tab in a real browser: `kalamo serve` with the content packs and kalamo-server in
// voice test mode on 127.0.0.1. The presets are listed and play; signed in, a voice recorded with
// Chromium's fake microphone is cloned, listed, played and deleted; Voicebox, which is not
// running on this machine, is reported as not found.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, serves, startServer } from './harness.mjs';
import { SERVER_BIN, startSyncServer } from './sync_server.mjs';

const skip = !fs.existsSync(SERVER_BIN)
  ? 'no kalamo-server in this build'
  : !serves('cloud.synthesize')
    ? 'this build has no voice methods'
    : contentPacks()
      ? false
      : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();
const WIDE = { width: 1440, height: 900 };

// A loopback port nobody listens on: where Voicebox would be.
async function closedPort() {
  const probe = net.createServer();
  await new Promise((r) => probe.listen(0, '127.0.0.1', r));
  const { port } = probe.address();
  await new Promise((r) => probe.close(r));
  return port;
}

let work;
let syncServer;
let device;
let rpc;
let browser;
let restoreEnv;
before(async () => {
  if (skip) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-voices-e2e-'));
  syncServer = await startSyncServer(work, { voiceTestMode: true });
  restoreEnv = process.env.KALAMO_SYNC_SERVER;
  process.env.KALAMO_SYNC_SERVER = syncServer.address;
  device = await startServer({ dataDir: dataDirWithPacks(packs) });
  rpc = (method, ...args) => device.value(method, ...args);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.voicebox-port', String(await closedPort()));
  browser = await launchBrowser({
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
});
after(async () => {
  await browser?.close();
  await device?.stop();
  await syncServer?.stop();
  if (restoreEnv === undefined) delete process.env.KALAMO_SYNC_SERVER;
  else process.env.KALAMO_SYNC_SERVER = restoreEnv;
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

async function audioTab(page) {
  await page.goto(device.at(new URLSearchParams({ ref: 'Salmos 23', v: 'livre' }).toString()));
  await page.locator('.verses, .parallel').first().waitFor();
  const area = page.getByRole('region', { name: 'Área de criação' });
  await area.getByRole('tab', { name: 'Áudio' }).click();
  await area.getByText('Áudio · Salmos 23').waitFor();
  return area;
}

// The generated audio plays: the element leaves the start and is not paused.
async function playsGeneratedAudio(page) {
  const audio = page.locator('audio.voice-generated');
  await audio.waitFor({ state: 'attached' });
  await page.waitForFunction(() => {
    const a = document.querySelector('audio.voice-generated');
    return a && !a.paused && a.currentTime > 0.2 && a.duration > 1;
  });
}

describe('the "Áudio" tab', { skip }, () => {
  test('signed out: the presets play, cloning needs an account and Voicebox is not found', async () => {
    await rpc('cloud.signOut').catch(() => {});
    const { page, context, problems } = await openPage(browser, WIDE);
    const area = await audioTab(page);
    // The device's own voice comes first, with the listen player of the chosen version.
    await area.getByText(/^Lê a passagem em voz alta com a voz do seu aparelho/).waitFor();
    await area.getByRole('region', { name: 'Ouvir a leitura' }).waitFor();
    await area.getByText('Servidor Ativo (kalamo-tts-test)').waitFor();
    const voices = area.getByRole('radiogroup', { name: 'Voz para narração' }).getByRole('radio');
    await voices.first().waitFor();
    const presets = (await rpc('cloud.voices', 'pt')).presets;
    assert.ok(presets.length >= 2);
    assert.equal(await voices.count(), presets.length);
    assert.equal(await voices.first().getAttribute('aria-checked'), 'true');
    assert.match(await voices.nth(1).textContent(), new RegExp(`^${presets[1].name}(Feminina|Masculina) · `));

    await voices.nth(1).click();
    await area.getByRole('button', { name: `Ouvir com ${presets[1].name}` }).click();
    await playsGeneratedAudio(page);
    await area.getByRole('button', { name: 'Pausar' }).click();
    await area.getByRole('button', { name: 'Continuar' }).waitFor();
    assert.equal(await page.locator('.wave-strip.wide span').count(), 48);

    await area.getByRole('button', { name: 'Clonar Voz' }).click();
    const dialog = page.getByRole('dialog', { name: 'Clonar Voz do Usuário' });
    await dialog.getByText('Conta necessária').waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Salvar e Clonar Voz no Servidor' }).isDisabled(), true);
    await dialog.getByRole('button', { name: 'Fechar' }).click();

    // Another language lists its own voices and the versions of that language that hold the book.
    const languages = area.getByRole('radiogroup', { name: 'Idioma do áudio' });
    assert.equal(await languages.getByRole('radio', { name: 'Italiano' }).isDisabled(), true);
    await languages.getByRole('radio', { name: 'Inglês' }).click();
    const english = (await rpc('cloud.voices', 'en')).presets;
    await area.getByRole('radio', { name: new RegExp(`^${english[0].name}`) }).waitFor();
    assert.equal(await voices.count(), english.length);
    const version = area.getByLabel('Versão:');
    assert.deepEqual(
      (await version.locator('option').allTextContents()).map((t) => t.split(' — ')[0]),
      ['KJV', 'WEB'],
    );
    assert.equal(await version.inputValue(), 'web');
    await languages.getByRole('radio', { name: 'Português' }).click();
    await area.getByRole('radio', { name: new RegExp(`^${presets[0].name}`) }).waitFor();

    await area.getByText('Avançado: voz do Voicebox').click();
    await area.getByText('Voicebox não encontrado. Abra-o e tente de novo.').waitFor();
    await area.getByRole('button', { name: 'Procurar de novo' }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('signed in: a voice recorded with the microphone is cloned, chosen, played and deleted', async () => {
    await rpc('cloud.signIn', { email: 'voz@exemplo.com', password: 'senha-forte-1', create: true });
    const { page, context, problems } = await openPage(browser, WIDE);
    await context.grantPermissions(['microphone']);
    const area = await audioTab(page);
    await area.getByRole('button', { name: 'Clonar Voz' }).click();
    const dialog = page.getByRole('dialog', { name: 'Clonar Voz do Usuário' });
    await dialog.getByText('Suas vozes cadastradas no servidor (0):').waitFor();
    await dialog.getByRole('button', { name: 'EN' }).click();
    await dialog.getByText('Leia o trecho sugerido (Psalm 23:1-3):').waitFor();
    await dialog.getByRole('button', { name: 'Iniciar Gravação' }).click();
    await dialog.getByRole('button', { name: /^Parar Gravação \(00:(0[1-9]|[1-5]\d)\)$/ }).waitFor({ timeout: 60_000 });
    await dialog.getByRole('button', { name: /^Parar Gravação/ }).click();
    await dialog.getByText('Ouvir sua amostra gravada:').waitFor();
    await dialog.getByLabel('Nome do perfil de voz:').fill('  ');
    await dialog.getByRole('button', { name: 'Salvar e Clonar Voz no Servidor' }).click();
    await dialog.getByRole('alert').filter({ hasText: 'Dê um nome para a sua voz.' }).waitFor();
    await dialog.getByLabel('Nome do perfil de voz:').fill('Voz do Teste');
    await dialog.getByRole('button', { name: 'Salvar e Clonar Voz no Servidor' }).click();
    await dialog.getByText('Voz "Voz do Teste" clonada e cadastrada no servidor com sucesso!').waitFor();
    await dialog.getByText('Suas vozes cadastradas no servidor (1):').waitFor();
    const [profile] = await rpc('cloud.voiceProfiles');
    assert.equal(profile.name, 'Voz do Teste');
    assert.equal(profile.language, 'en');
    await dialog.getByRole('button', { name: 'Fechar' }).click();

    // The tab lists English voices only for an English version; the Portuguese tab shows the
    // English clone nowhere, so it is looked for by its language.
    const pt = await rpc('cloud.voices', 'pt');
    assert.deepEqual(pt.cloned, []);
    const en = await rpc('cloud.voices', 'en');
    assert.equal(en.cloned[0].id, profile.id);
    await area.getByRole('button', { name: 'Clonar Voz' }).waitFor();

    // A Portuguese clone shows up on this tab, selected, and plays.
    await area.getByRole('button', { name: 'Clonar Voz' }).click();
    await dialog.getByRole('button', { name: 'Upload de Áudio' }).click();
    const wav = await rpc('cloud.synthesize', { text: 'Amostra da minha voz.', language: 'pt' });
    await dialog
      .locator('input[type=file]')
      .setInputFiles({ name: 'amostra.wav', mimeType: 'audio/wav', buffer: Buffer.from(wav.data, 'base64') });
    await dialog.getByText('Ouvir sua amostra gravada:').waitFor();
    await dialog.getByLabel('Nome do perfil de voz:').fill('Minha Voz PT');
    await dialog.getByRole('button', { name: 'Salvar e Clonar Voz no Servidor' }).click();
    await dialog.getByText('Suas vozes cadastradas no servidor (2):').waitFor();
    await dialog.getByRole('button', { name: 'Fechar' }).click();
    const cloned = area.getByRole('radio', { name: /Minha Voz PT/ });
    await cloned.waitFor();
    assert.equal(await cloned.getAttribute('aria-checked'), 'true');
    assert.match(await cloned.textContent(), /Minha voz clonada/);
    await area.getByRole('button', { name: 'Gerenciar' }).waitFor();
    await area.getByRole('button', { name: 'Ouvir com Minha Voz Clonada' }).click();
    await playsGeneratedAudio(page);

    // Deleting in the dialog; one already gone on the server still leaves the list quietly.
    await area.getByRole('button', { name: 'Gerenciar' }).click();
    await dialog.getByText('Suas vozes cadastradas no servidor (2):').waitFor();
    await rpc('cloud.deleteVoiceProfile', profile.id);
    await dialog.getByRole('button', { name: 'Excluir voz Voz do Teste' }).click();
    await dialog.getByRole('button', { name: 'Excluir voz Minha Voz PT' }).click();
    await dialog.getByText('Suas vozes cadastradas no servidor (0):').waitFor();
    assert.equal(await dialog.getByRole('alert').count(), 0);
    await dialog.getByRole('button', { name: 'Fechar' }).click();
    await area.getByRole('button', { name: 'Clonar Voz' }).waitFor();
    assert.equal(await area.getByRole('radio', { name: /Minha Voz PT/ }).count(), 0);
    assert.deepEqual(await rpc('cloud.voiceProfiles'), []);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
