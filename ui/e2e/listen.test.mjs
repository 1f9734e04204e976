// Listening in the reader with real speech: Chromium's speechSynthesis over speech-dispatcher and
// espeak-ng into a PulseAudio null sink, against `kalamo serve` with the Bíblia Livre.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { contentDeskForFile, contentPacks, eventually, launchBrowser, openPage, serves } from './harness.mjs';
import { SPEECH_ARGS, speechMissing, speechSessionForFile } from './speech.mjs';

const skip = !serves('narration.plan')
  ? 'this build has no narration.plan'
  : speechMissing() || (contentPacks() ? false : 'no content folder or pack builder');
const packs = skip ? null : contentPacks();

if (!skip) speechSessionForFile();
const desk = contentDeskForFile(packs, { browserArgs: SPEECH_ARGS });
const q = (params) => new URLSearchParams(params).toString();
const SPEECH_WAIT = 45_000;

async function openPsalm(page, ref) {
  await page.goto(desk.server.at(q({ ref, v: 'livre' })));
  await page.locator('.verses').first().waitFor();
}

const player = (page) => page.getByRole('group', { name: 'Leitura em voz alta' });
const spoken = (page) => page.locator('.turn-frame > :not(.page-leaf) [data-spoken]');
const spokenVerse = async (page) => Number(await spoken(page).first().getAttribute('data-verse'));

async function waitForSpoken(page, verse) {
  await page.locator(`.turn-frame > :not(.page-leaf) [data-spoken][data-verse="${verse}"]`).waitFor({ timeout: SPEECH_WAIT });
}

// Moves the timeline as a pointer would: the value changes, then the slider is released.
async function releaseTimeline(page, value) {
  await player(page)
    .getByRole('slider', { name: 'Linha do tempo da leitura' })
    .evaluate((input, v) => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, String(v));
      input.dispatchEvent(new Event('input', { bubbles: true }));
      input.dispatchEvent(new Event('change', { bubbles: true }));
    }, value);
}

// Where verse `n` starts on the timeline, as the core plans the reading.
async function timelineAt(ref, verse) {
  const passage = await desk.rpc('getPassage', { ref, version: 'livre', parallel: [] });
  const plan = await desk.rpc('narration.plan', { passage });
  const first = plan.chunks.find((c) => c.unit === verse);
  return Math.ceil(first.progress * 1000) + 1;
}

describe('listen player', { skip }, () => {
  test('Salmos 23 is read aloud verse after verse; pause, seek to verse 4 and the tint follows', async () => {
    const { page, context, problems } = await desk.fresh({ mode: 'study' });
    await openPsalm(page, 'Salmos 23');
    await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
    await player(page).waitFor();
    await waitForSpoken(page, 1);
    assert.match(await player(page).getByRole('status').textContent(), /^Lendo · versículo 1$/);
    await waitForSpoken(page, 2);
    assert.equal(await spoken(page).count(), 1);

    await player(page).getByRole('button', { name: 'Pausar' }).click();
    await player(page).getByRole('button', { name: 'Continuar' }).waitFor();
    assert.match(await player(page).getByRole('status').textContent(), /^Em pausa/);

    await releaseTimeline(page, await timelineAt('Salmos 23', 4));
    await waitForSpoken(page, 4);
    assert.match(await player(page).getByRole('status').textContent(), /^Em pausa · versículo 4$/);
    await player(page).getByRole('button', { name: 'Continuar' }).click();
    await player(page).getByRole('button', { name: 'Pausar' }).waitFor();
    assert.equal(await spokenVerse(page), 4);
    await waitForSpoken(page, 5);

    await player(page).getByRole('button', { name: 'Parar' }).click();
    await page.getByRole('button', { name: 'Ouvir', exact: true }).waitFor();
    assert.equal(await spoken(page).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the verse read is kept in view, but not while the pointer rests on the player', async () => {
    const { page, context } = await desk.fresh({ mode: 'study' }, { width: 390, height: 844 });
    await openPsalm(page, 'Salmos 119');
    await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
    await waitForSpoken(page, 1);
    const pause = player(page).getByRole('button', { name: 'Pausar' });
    await pause.hover();
    const before = await pause.boundingBox();
    const scrolled = await page.evaluate(() => document.scrollingElement.scrollTop);
    await releaseTimeline(page, await timelineAt('Salmos 119', 40));
    await waitForSpoken(page, 41);
    assert.deepEqual(await pause.boundingBox(), before, 'the button stayed under the pointer');
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), scrolled);
    // The pointer gone, the next verse is brought into view.
    await page.mouse.move(5, 830);
    await waitForSpoken(page, 42);
    await page.waitForFunction(() => {
      const verse = document.querySelector('.turn-frame > :not(.page-leaf) [data-spoken]');
      const box = verse?.getBoundingClientRect();
      return box && box.top >= 0 && box.bottom <= window.innerHeight;
    });
    await pause.click();
    await context.close();
  });

  test('Portuguese reads with the Brazilian voice; espeak-ng\'s variants wait under "Mais vozes"', async () => {
    const { page, context, problems } = await desk.fresh({ mode: 'study' });
    await openPsalm(page, 'Salmos 23');
    await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
    await waitForSpoken(page, 1);
    const picker = player(page).getByRole('combobox', { name: 'Voz' });
    const groups = await picker.evaluate((select) =>
      [...select.querySelectorAll('optgroup')].map((g) => ({ label: g.label, names: [...g.children].map((o) => o.textContent) })),
    );
    const local = groups.find((g) => g.label === 'Vozes do Sistema (Local)');
    const more = groups.find((g) => g.label === 'Mais vozes');
    assert.match(local.names[0], /^Portuguese \(Brazil\)/);
    assert.ok(
      local.names.some((n) => n.startsWith('Portuguese (Portugal)')),
      local.names.join(', '),
    );
    assert.ok(local.names.length < 10, `${local.names.length} voices before the variants`);
    assert.ok(!local.names.some((n) => n.includes('+')), local.names.join(', '));
    assert.ok(more.names.some((n) => n.startsWith('Portuguese (Brazil)+')));
    assert.equal(groups.indexOf(more), groups.length - 1, 'the variants come last');
    assert.match(await picker.evaluate((select) => select.selectedOptions[0].textContent), /^Portuguese \(Brazil\)/);
    await player(page).getByRole('button', { name: 'Parar' }).click();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a browser without voices and without the server says why it cannot read aloud', async () => {
    // Chromium without speech-dispatcher names no voice; the server's address answers nothing.
    const mute = await launchBrowser();
    try {
      const { page, context } = await openPage(mute);
      await openPsalm(page, 'Salmos 23');
      // Shown when "Ouvir" is pressed, not by itself: it would push the verses down meanwhile.
      const why = page.getByRole('region', { name: 'Ouvir a leitura' }).getByRole('status');
      await why.waitFor({ state: 'attached', timeout: SPEECH_WAIT });
      assert.ok((await why.boundingBox()).height <= 1, 'not shown before the press');
      await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
      await eventually(async () => assert.ok((await why.boundingBox()).height > 10, 'shown after the press'));
      assert.equal(
        await why.textContent(),
        'Este aparelho não tem nenhuma voz de leitura instalada. Instale uma nas configurações de voz do sistema. ' +
          'As vozes do servidor também não estão disponíveis agora.',
      );
      assert.equal(await page.evaluate(() => document.querySelector('[data-spoken]')), null, 'nothing reads');
      await context.close();
    } finally {
      await mute.close();
    }
  });

  test('the sleep timer shows the time left and stops playback when it runs out', async () => {
    const { page, context, problems } = await desk.fresh({ mode: 'study' });
    await openPsalm(page, 'Salmos 23');
    await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
    await waitForSpoken(page, 1);
    await player(page).getByRole('combobox', { name: 'Temporizador de sono' }).selectOption({ label: 'Parar em 5 min' });
    await player(page).getByLabel('Tempo até parar').getByText('5 min').waitFor();
    // A near deadline instead of five minutes.
    await page.evaluate(() => window.__kalamoNarration.armSleep(Date.now() + 1500));
    await player(page)
      .getByLabel('Tempo até parar')
      .getByText(/^[12] s$/)
      .waitFor();
    await page.getByRole('button', { name: 'Ouvir', exact: true }).waitFor({ timeout: 60_000 });
    assert.equal(await player(page).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('with "Continuar no próximo capítulo" the end of Salmos 23 opens Salmos 24 and reads on', async () => {
    const { page, context, problems } = await desk.fresh({ mode: 'study' });
    await openPsalm(page, 'Salmos 23');
    await page.getByRole('button', { name: 'Ouvir', exact: true }).click();
    await waitForSpoken(page, 1);
    await player(page).getByRole('checkbox', { name: 'Continuar no próximo capítulo' }).check();
    // The last verse, then "next" past it.
    await releaseTimeline(page, 1000);
    await waitForSpoken(page, 6);
    await player(page).getByRole('button', { name: 'Próximo versículo' }).click();
    await page.locator('main h1', { hasText: 'Salmos 24' }).first().waitFor();
    await player(page).waitFor();
    await waitForSpoken(page, 1);
    assert.match(await player(page).getByRole('status').textContent(), /^Lendo/);
    assert.equal(await player(page).getByRole('checkbox', { name: 'Continuar no próximo capítulo' }).isChecked(), true);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
