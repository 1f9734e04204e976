// The shell in a real browser against `kalamo serve`.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { READING_SETTINGS, launchBrowser, openPage, serves, startServer } from './harness.mjs';

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

const rpc = (method, ...args) => server.call(method, ...args);

async function fresh(options) {
  // Each case starts from an empty device store and no synced reading preference (a page at
  // start takes those from the database), onboarding already seen unless asked.
  const snapshot = (await rpc('device.snapshot')).value;
  for (const key of Object.keys(snapshot)) await rpc('device.remove', key);
  for (const key of READING_SETTINGS) await rpc('setPref', key, null);
  if (!options?.onboarding) await rpc('device.set', 'kalamo.onboarding-done', '1');
  return openPage(browser, options);
}

const heading = (page) => page.locator('main h1').first().textContent();

describe('location', () => {
  for (const [params, expected] of [
    ['ref=Jo%203&n=0', 'Início'],
    ['tab=hinario&h=harpa&hino=6000', 'Início'],
    ['tab=hinario&h=harpa&hino=12', 'Hinário'],
    ['tab=planos', 'Planos de leitura'],
    ['tab=notas&ignored=1', 'Notas'],
  ]) {
    test(`?${params} shows ${expected}`, async () => {
      const { page, context, problems } = await fresh();
      await page.goto(server.at(params));
      assert.equal(await heading(page), expected);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('the reader without any Bible shows the card without buttons', { skip: !serves('getPassage') }, async () => {
    const { page, context } = await fresh();
    await page.goto(server.at('ref=Jo%203'));
    assert.equal(await heading(page), 'Biblioteca ainda não gerada');
    assert.match(await page.getByRole('alert').textContent(), /^Nenhuma Bíblia instalada/);
    assert.equal(await page.getByRole('button', { name: 'Tentar de novo' }).count(), 0);
    await context.close();
  });

  test('an address that is no page shows the not-found page', async () => {
    const { page, context } = await fresh();
    await page.goto(`${server.origin}/nada/aqui?token=${server.token}`);
    assert.equal(await heading(page), 'Página não encontrada');
    await page.getByRole('button', { name: 'Voltar ao início' }).click();
    assert.equal(await heading(page), 'Início');
    assert.match(page.url(), /token=/);
    await context.close();
  });

  test('section chips switch between the study pages', async () => {
    const { page, context } = await fresh();
    await page.goto(server.at('tab=devocional'));
    const chips = page.getByRole('navigation', { name: 'Estudo' });
    assert.equal(await chips.getByRole('button', { name: 'Devocional' }).getAttribute('aria-pressed'), 'true');
    await chips.getByRole('button', { name: 'Planos' }).click();
    assert.equal(await heading(page), 'Planos de leitura');
    await page.goBack();
    assert.equal(await heading(page), 'Devocional');
    await context.close();
  });
});

describe('command palette', () => {
  test('"/" opens it from the page but types a slash in a text field', async () => {
    const { page, context } = await fresh();
    await page.goto(server.at());
    const search = page.locator('header').getByRole('combobox', { name: 'Buscar' });
    await search.click();
    await page.keyboard.type('a/b');
    assert.equal(await search.inputValue(), 'a/b');
    assert.equal(await page.getByRole('dialog', { name: 'Paleta de comandos' }).count(), 0);

    await page.locator('main').click();
    await page.keyboard.press('/');
    const palette = page.getByRole('dialog', { name: 'Paleta de comandos' });
    await palette.waitFor();
    await page.keyboard.press('Escape');
    await palette.waitFor({ state: 'detached' });

    await page.keyboard.press('Control+K');
    await palette.waitFor();
    await context.close();
  });

  test('groups, forced search item, fuzzy filter and "Nada encontrado."', async () => {
    const { page, context } = await fresh();
    await page.goto(server.at());
    await page.locator('main h1').waitFor();
    await page.keyboard.press('Control+K');
    const list = page.getByRole('listbox', { name: 'Comandos' });
    const groups = () => list.getByRole('group').evaluateAll((gs) => gs.map((g) => g.getAttribute('aria-label')));
    await list.getByRole('option', { name: 'Início' }).waitFor();
    assert.deepEqual(await groups(), ['Navegar', 'Aparência']);

    await page.keyboard.type('graça');
    await list.getByRole('option', { name: 'Buscar “graça” na Bíblia' }).waitFor();
    await page.getByRole('dialog', { name: 'Paleta de comandos' }).getByText('Nada encontrado.').waitFor(); // beside the list

    await page.getByRole('dialog', { name: 'Paleta de comandos' }).getByRole('combobox').fill('1 Co 13:4');
    await list.getByRole('option', { name: 'Ir para 1 Coríntios 13:4' }).waitFor();
    assert.equal(await list.getByRole('option', { name: /^Buscar/ }).count(), 0);
    await page.keyboard.press('Enter');
    await page.waitForURL(/ref=1\+Cor%C3%ADntios\+13%3A4/);
    await page.keyboard.press('Control+K');
    await page.getByRole('dialog', { name: 'Paleta de comandos' }).getByRole('combobox').fill('escuro');
    await list.getByRole('option', { name: 'Tema: Escuro' }).click();
    assert.equal(await page.locator('html').getAttribute('data-theme'), 'dark');
    await page.keyboard.press('Control+K');
    await page.getByRole('dialog', { name: 'Paleta de comandos' }).getByRole('combobox').fill('tema escuro');
    await list.getByRole('option', { name: 'Tema: Escuro ✓' }).waitFor();
    await context.close();
  });
});

describe('reading preferences', () => {
  test('a change survives a reload and is applied before the first paint', async () => {
    const { page, context, problems } = await fresh({ colorScheme: 'light' });
    await page.goto(server.at());
    await page.getByRole('button', { name: 'Ajustes de leitura' }).click();
    const panel = page.getByRole('dialog', { name: 'Ajustes de leitura' });
    await panel.getByRole('radio', { name: /Carvão/ }).click();
    await panel.getByRole('radio', { name: 'Ampla' }).click();
    await panel.getByRole('switch', { name: /Contraste reforçado/ }).click();
    assert.equal(await page.locator('html').getAttribute('data-theme'), 'charcoal');

    // What the page sees at the moment <body> is created: the start-up step must have run.
    await page.addInitScript(() => {
      new MutationObserver((_, obs) => {
        if (document.body) {
          window.__themeAtBody = document.documentElement.dataset.theme ?? 'none';
          window.__bgAtBody = document.querySelector('meta[name="theme-color"]')?.getAttribute('content');
          obs.disconnect();
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await page.reload();
    await page.locator('main h1').waitFor();
    assert.equal(await page.evaluate(() => window.__themeAtBody), 'charcoal');
    assert.equal(await page.evaluate(() => window.__bgAtBody), '#262628');
    assert.equal(await page.locator('html').getAttribute('data-contrast'), 'high');
    assert.equal(
      await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--reading-line-height').trim()),
      '1.8',
    );
    const stored = JSON.parse((await rpc('device.get', 'kalamo.reading-prefs')).value);
    assert.deepEqual([stored.theme, stored.lineHeight, stored.highContrast], ['charcoal', 'relaxed', true]);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the system theme follows a dark system without a stored record', async () => {
    // A device of its own: a write of the case before, still on its way when that case closed its
    // page, cannot land in this one's store.
    const own = await startServer();
    try {
      await own.call('device.set', 'kalamo.onboarding-done', '1');
      const { page, context } = await openPage(browser, { colorScheme: 'dark' });
      await page.goto(own.at());
      assert.equal(await page.locator('html').getAttribute('data-theme'), 'dark');
      await page.emulateMedia({ colorScheme: 'light' });
      await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
      await context.close();
    } finally {
      await own.stop();
    }
  });
});

describe('onboarding', () => {
  test('shown until "Pular", never again', async () => {
    const { page, context } = await fresh({ width: 800, height: 700, onboarding: true });
    await page.goto(server.at());
    const card = page.getByRole('dialog', { name: 'Ler' });
    await card.waitFor();
    assert.match(await card.textContent(), /Passo 1 de 5/);
    await page.getByRole('button', { name: 'Próximo' }).click();
    await page.getByRole('dialog', { name: 'Notas' }).waitFor();
    await page.getByRole('button', { name: 'Pular' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    assert.equal((await rpc('device.get', 'kalamo.onboarding-done')).value, '1');
    await page.reload();
    await page.locator('main h1').waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0);
    await context.close();
  });

  for (const [width, height] of [
    [390, 844],
    [1024, 700],
    [1440, 900],
  ])
    test(`at ${width} px it opens with the focus on "Próximo", not on "Pular"`, async () => {
      const { page, context } = await fresh({ width, height, onboarding: true });
      await page.goto(server.at());
      await page.getByRole('dialog', { name: 'Ler' }).waitFor();
      await page.waitForFunction(() => document.activeElement?.textContent === 'Próximo');
      await page.keyboard.press('Enter');
      await page.getByRole('dialog', { name: 'Notas' }).waitFor();
      await context.close();
    });
});

describe('navigation bar', () => {
  for (const [width, selector] of [
    [500, 'nav.nav-narrow'],
    [800, 'nav.nav-medium'],
    [1300, 'nav.nav-wide'],
  ]) {
    test(`layout at ${width} px`, async () => {
      const { page, context } = await fresh({ width, height: 800 });
      await page.goto(server.at());
      await page.locator(selector).waitFor();
      assert.equal(await page.locator('.nav-brand').count(), width >= 1024 ? 1 : 0);
      await page.getByRole('button', { name: 'Biblioteca' }).click();
      assert.equal(await heading(page), 'Livros');
      await page.getByRole('button', { name: 'Ler' }).click();
      await page.waitForURL(/ref=Romanos/);
      await context.close();
    });
  }
});
