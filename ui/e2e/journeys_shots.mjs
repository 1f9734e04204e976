// Pictures of the narrow study layout with everything on at once, for a person to look at: the
// main text with a comparison version under each verse, a commentary below the verses, the
// original-text box, word marks, ink and the listen player, at 390 px (and 1440 px for
// comparison), light and dark. Not a test; it checks nothing.
//
//   node ui/e2e/journeys_shots.mjs [folder]   (default build/shots; KALAMO_BIN, KALAMO_UI_DIST,
//                                              KALAMO_PACK_BIN, KALAMO_CONTENT_DIR as for the e2e suite)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { dataDirWith, defaultPacks, launchBrowser, openPage, startServer } from './day_harness.mjs';
import { SPEECH_ARGS } from './speech.mjs';

const dir = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../build/shots'));
fs.mkdirSync(dir, { recursive: true });
if (!defaultPacks()) {
  console.error('sem os pacotes de conteúdo: nada a fotografar');
  process.exit(1);
}
// Speech for the player, in a private runtime folder stopped at the end.
const run = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-speech-'));
process.env.XDG_RUNTIME_DIR = run;
spawnSync('pulseaudio', ['-n', '--load=module-null-sink', '--load=module-native-protocol-unix', '--exit-idle-time=-1', '--daemonize=yes'], {
  stdio: 'ignore',
});
spawnSync('speech-dispatcher', ['-d', '-t', '0', '-P', path.join(run, 'speechd.pid')], { stdio: 'ignore' });
const dataDir = dataDirWith((id) => ['livre', 'web', 'tischendorf', 'lexicon', 'scofield'].includes(id));
const server = await startServer({ dataDir });
const browser = await launchBrowser({ args: SPEECH_ARGS });
const rpc = (method, ...args) => server.value(method, ...args);

async function shoot(page, name) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined)));
  });
  await page.screenshot({ path: path.join(dir, `${name}.png`) });
  console.log(path.join(dir, `${name}.png`));
}

const WIDE = { width: 1440, height: 900 };
const NARROW = { width: 390, height: 844 };

try {
  const at = { book: 45, chapter: 8, translationId: 'livre' };
  const text = (await rpc('getPassage', { ref: 'Romanos 8', version: 'livre', parallel: [] })).rows[0].texts.livre;
  const start = text.indexOf('nenhuma');
  await rpc('setTextMark', { ...at, verse: 1, start, end: start + 18, quote: 'nenhuma condenação', style: 'highlight', color: 'yellow' });
  await rpc('setMark', { book: 45, chapter: 8, verse: 2 }, 'highlight', 'green');
  const wave = Array.from({ length: 40 }, (_, i) => [100 + i * 20, Math.round(600 + 90 * Math.sin(i / 3)), 60]);
  await rpc('setInk', { book: 45, chapter: 8, verse: 2, kind: 'pen', color: '#2C7FB8', width: 2.6, data: JSON.stringify({ pts: wave }) });
  await rpc('setInk', {
    book: 45,
    chapter: 8,
    verse: 1,
    kind: 'sticker',
    color: '#2C7FB8',
    width: 2.4,
    data: JSON.stringify({ k: 'heart', x: 800, y: 500, s: 70 }),
  });
  await rpc('createNote', { book: 45, chapter: 8, verseStart: 1, body: 'Nenhuma condenação: ver [[Romanos 5:1]].' });

  for (const [size, theme] of [
    [NARROW, 'light'],
    [NARROW, 'dark'],
    [WIDE, 'light'],
    [WIDE, 'dark'],
  ]) {
    for (const key of Object.keys(await rpc('device.snapshot'))) await rpc('device.remove', key);
    await rpc('device.set', 'kalamo.onboarding-done', '1');
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, theme, mode: 'study' }));
    await rpc('setPref', 'reading_theme', null);
    const { page, context, problems } = await openPage(browser, { ...size, colorScheme: theme });
    const name = (what) => `everything-${what}-${size.width}-${theme}`;
    await page.goto(server.at('ref=Romanos%208&v=livre&p=web'));
    await page.locator('[data-verse]').first().waitFor();
    await page.getByRole('button', { name: 'Comentário', exact: true }).click();
    await page
      .getByRole('region', { name: 'Comentário' })
      .getByRole('combobox')
      .selectOption('scofield')
      .catch(() => undefined);
    await page.getByRole('button', { name: 'Abrir o versículo 1', exact: true }).click();
    await page.getByRole('toolbar', { name: 'Ações do versículo' }).getByRole('button', { name: 'Palavra' }).click();
    await page.locator('.original-words, .ow-gloss').first().waitFor();
    await shoot(page, name('word'));
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Ouvir', exact: true }).first().click();
    await page.waitForTimeout(1500);
    await shoot(page, name('top'));
    await page.mouse.wheel(0, 700);
    await page.waitForTimeout(500);
    await shoot(page, name('scrolled'));
    if (problems.length) console.log('problems:', problems);
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
  for (const file of [path.join(run, 'speechd.pid'), path.join(run, 'pulse', 'pid')])
    try {
      process.kill(Number(fs.readFileSync(file, 'utf8').trim()), 'SIGTERM');
    } catch {
      // not running
    }
  fs.rmSync(run, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  fs.rmSync(dataDir, { recursive: true, force: true });
}
