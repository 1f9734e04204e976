// kalamo-server for the browser suites and the screenshots: a fresh SQLite file on a free
// loopback port, optionally offering the packs of a folder.
import { spawn } from 'node:child_process';
import path from 'node:path';

export const SERVER_BIN = process.env.KALAMO_SERVER_BIN ?? path.resolve(import.meta.dirname, '../../build/server/kalamo-server');

// kalamo-server on a free loopback port, over a fresh SQLite file; `voiceTestMode` lets it clone
// voices (the engine is then named "kalamo-tts-test"). Started again over the same folder with the
// `port` it had, it is the same server coming back.
export async function startSyncServer(dir, { packs, voiceTestMode, port = 0 } = {}) {
  const child = spawn(
    SERVER_BIN,
    [
      '--database',
      `sqlite:${path.join(dir, 'server.db')}`,
      '--listen',
      `127.0.0.1:${port}`,
      ...(packs ? ['--packs', packs] : []),
      ...(voiceTestMode ? ['--voice-test-mode'] : []),
    ],
    {
      stdio: ['ignore', 'ignore', 'pipe'],
    },
  );
  let err = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`kalamo-server did not start: ${err}`)), 15000);
    child.stderr.on('data', (d) => {
      err += d;
      const m = /listening on (127\.0\.0\.1:\d+)/.exec(err);
      if (m) {
        clearTimeout(timer);
        resolve(`http://${m[1]}`);
      }
    });
    child.on('exit', (code) => reject(new Error(`kalamo-server exited ${code}: ${err}`)));
  });
  return {
    address,
    stop: () => new Promise((r) => (child.exitCode !== null ? r() : (child.on('exit', r), child.kill('SIGTERM')))),
  };
}

// Signs in (or creates the account) in the home page's account panel and waits for the first sync.
export async function signInOnPage(page, email, create) {
  const panel = page.getByRole('region', { name: 'Minha conta' });
  if (create) await panel.getByRole('button', { name: 'Criar conta' }).last().click();
  await panel.getByLabel('E-mail').fill(email);
  await panel.getByLabel('Senha').fill('senha-forte-1');
  await panel.locator('button[type=submit]').click();
  await panel.getByRole('button', { name: 'Sincronizar agora' }).waitFor();
  return panel;
}
