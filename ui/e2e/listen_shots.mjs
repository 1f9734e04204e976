// Pictures of the listen player for a person to look at: the reader wide and narrow, light and
// dark, idle and reading aloud (real speech through speech-dispatcher), and the devotional
// reading with its player. Not a test; it checks nothing.
//
//   node ui/e2e/listen_shots.mjs [folder]   (default build/shots/listen; KALAMO_BIN,
//                                            KALAMO_UI_DIST, KALAMO_PACK_BIN, KALAMO_CONTENT_DIR
//                                            as for the e2e suite)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { dataDirWith } from './day_harness.mjs';
import { launchBrowser, openPage, shotsFolder, startServer } from './harness.mjs';
import { SPEECH_ARGS } from './speech.mjs';

const { shoot } = shotsFolder('listen');

// Speech for the "reading" pictures, in a private runtime folder stopped at the end.
const run = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-speech-'));
process.env.XDG_RUNTIME_DIR = run;
spawnSync('pulseaudio', ['-n', '--load=module-null-sink', '--load=module-native-protocol-unix', '--exit-idle-time=-1', '--daemonize=yes'], {
  stdio: 'ignore',
});
spawnSync('speech-dispatcher', ['-d', '-t', '0', '-P', path.join(run, 'speechd.pid')], { stdio: 'ignore' });

const dataDir = dataDirWith((id) => ['livre', 'spurgeon', 'dailylight'].includes(id));
const server = await startServer({ dataDir });
const browser = await launchBrowser({ args: SPEECH_ARGS });
const rpc = (method, ...args) => server.value(method, ...args);

async function fresh(theme, viewport, on = browser) {
  for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
  await rpc('device.set', 'kalamo.onboarding-done', '1');
  await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study', theme }));
  await rpc('setPref', 'reading_theme', null);
  return openPage(on, { ...viewport, colorScheme: theme === 'dark' ? 'dark' : 'light' });
}

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

try {
  for (const [size, theme] of [
    [WIDE, 'light'],
    [WIDE, 'dark'],
    [NARROW, 'light'],
    [NARROW, 'dark'],
  ]) {
    const { page, context } = await fresh(theme, size);
    await page.goto(server.at('ref=Salmos+23&v=livre'));
    await page.locator('.verses').first().waitFor();
    await page.getByRole('button', { name: 'Ouvir', exact: true }).waitFor();
    await shoot(page, `reader-${size.width}-${theme}-idle`);
    await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
    await page.locator('[data-spoken][data-verse="2"]').first().waitFor({ timeout: 45_000 });
    await page.getByRole('combobox', { name: 'Temporizador de sono' }).selectOption({ label: 'Parar em 15 min' });
    await page.getByLabel('Tempo até parar').waitFor();
    await page.getByRole('group', { name: 'Leitura em voz alta' }).scrollIntoViewIfNeeded();
    await shoot(page, `reader-${size.width}-${theme}-playing`);
    // The voice list, opened as a list box (a native drop-down does not show in a picture).
    const voices = page.locator('select[aria-label="Voz"]');
    await voices.evaluate((select) => (select.size = 14));
    await voices.scrollIntoViewIfNeeded();
    await shoot(page, `reader-${size.width}-${theme}-voices`);
    await voices.evaluate((select) => (select.size = 0));
    await page.getByRole('button', { name: 'Pausar' }).click();
    await shoot(page, `reader-${size.width}-${theme}-paused`);
    // Further down the chapter the controls stay at the top of the window.
    await page.mouse.wheel(0, 900);
    await page.waitForTimeout(400);
    await shoot(page, `reader-${size.width}-${theme}-scrolled`);
    await page.getByRole('button', { name: 'Parar', exact: true }).click();

    await page.goto(server.at('tab=devocional'));
    const listen = page.getByRole('button', { name: 'Ouvir', exact: true });
    if (
      await listen.waitFor({ timeout: 15_000 }).then(
        () => true,
        () => false,
      )
    ) {
      await listen.scrollIntoViewIfNeeded();
      await shoot(page, `devotional-${size.width}-${theme}-idle`);
      await listen.click();
      await page.getByRole('group', { name: 'Leitura em voz alta' }).waitFor();
      await page.getByRole('group', { name: 'Leitura em voz alta' }).scrollIntoViewIfNeeded();
      await page.waitForTimeout(1500);
      await shoot(page, `devotional-${size.width}-${theme}-playing`);
      await page.getByRole('button', { name: 'Parar', exact: true }).click();
    } else await shoot(page, `devotional-${size.width}-${theme}-none`);
    await context.close();
  }
  // A browser without voices (no speech-dispatcher) and no server: the player says why.
  const mute = await launchBrowser();
  for (const [size, theme] of [
    [WIDE, 'light'],
    [NARROW, 'dark'],
  ]) {
    const { page, context } = await fresh(theme, size, mute);
    await page.goto(server.at('ref=Salmos+23&v=livre'));
    await page.getByRole('region', { name: 'Ouvir a leitura' }).getByRole('status').waitFor({ timeout: 30_000 });
    await shoot(page, `reader-${size.width}-${theme}-no-voice`);
    await context.close();
  }
  await mute.close();
} finally {
  await browser.close();
  await server.stop();
  for (const file of [path.join(run, 'speechd.pid'), path.join(run, 'pulse', 'pid')])
    try {
      process.kill(Number(fs.readFileSync(file, 'utf8').trim()), 'SIGTERM');
    } catch {
      // not running
    }
  // speech-dispatcher may still be writing its last files as it stops.
  fs.rmSync(run, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  fs.rmSync(dataDir, { recursive: true, force: true });
}
