// The hymnal and the books in a real browser against `kalamo serve` over the default packs
// (Christ in Song, the creeds and the sermons).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, launchBrowser, openPage, serves, startServer } from './day_harness.mjs';

const skip = !serves('text.normalize') ? 'this build has no text.normalize' : defaultPacks() ? false : 'no content folder or pack builder';

let server;
let browser;
before(async () => {
  if (skip) return;
  server = await startServer({
    // One Bible, the hymnal and every book; the other large packs are not needed here.
    dataDir: dataDirWith((id) => !/^(almeida|kjv|web|codex|tischendorf|lexicon|spurgeon|dailylight)$/.test(id)),
  });
  browser = await launchBrowser();
  await server.call('device.set', 'kalamo.onboarding-done', '1');
});
after(async () => {
  await browser?.close();
  if (server) {
    await server.stop();
    fs.rmSync(server.dataDir, { recursive: true, force: true });
  }
});

const search = (page) => page.getByLabel('Buscar em Christ in Song (1908) por número, nome ou letra');
const results = (page) => page.getByRole('region', { name: 'Resultados' });

describe('hymnal', { skip }, () => {
  test('the only hymnal opens at once and becomes the location', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(server.at('tab=hinario'));
    await page.getByText('Sumário').first().waitFor();
    await page.waitForURL(/h=christinsong/);
    await page.getByText('Escolha um hino').waitFor();
    await context.close();
  });

  for (const [query, expect] of [
    ['Jesus', { title: /Jesus/, found: 'title' }],
    ['precious blood', { title: /./, found: 'lyrics' }],
    ['12', { title: /^12\b/, found: 'number' }],
  ])
    test(`search "${query}" finds hymns by ${expect.found}`, async () => {
      const { page, context } = await openPage(browser);
      await page.goto(server.at('tab=hinario&h=christinsong'));
      await search(page).fill(query);
      const first = results(page).getByRole('button').first();
      await first.waitFor();
      assert.match(await first.innerText(), expect.title);
      if (expect.found === 'lyrics') assert.ok((await results(page).locator('mark').count()) > 0, 'lyrics hits are marked');
      await context.close();
    });

  test('Enter opens the first hit; worship mode walks the stanzas with the arrows and Esc leaves', async () => {
    const { page, context } = await openPage(browser, { width: 1920, height: 1080 });
    await page.goto(server.at('tab=hinario&h=christinsong'));
    await search(page).fill('12');
    await results(page).getByRole('button').first().waitFor();
    await search(page).press('Enter');
    await page.getByText('Hino 12', { exact: true }).waitFor();
    await page.getByRole('heading', { name: '"Whosoever Will"' }).waitFor();
    await page.getByRole('button', { name: 'Modo culto' }).click();
    const worship = page.getByRole('dialog', { name: 'Modo culto: hino 12, "Whosoever Will"' });
    await worship.waitFor();
    await worship.getByText('1 / 6').waitFor();
    await worship.getByText('"Whosoever heareth," shout, shout the sound!').waitFor();
    await page.keyboard.press('ArrowRight');
    await worship.getByText('2 / 6').waitFor();
    await worship.getByText('Coro').waitFor();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await worship.getByText('2 / 6').waitFor();
    assert.equal(await worship.getByRole('button', { name: 'Próximo · 13, Yet There Is Room' }).count(), 1);
    await page.keyboard.press('Escape');
    await worship.waitFor({ state: 'detached' });
    // Outside worship mode the arrows open the neighbouring hymns.
    await page.keyboard.press('ArrowRight');
    await page.getByText('Hino 13', { exact: true }).waitFor();
    await context.close();
  });

  test('links carry the hymn number, not its place in the list', async () => {
    const { page, context } = await openPage(browser);
    // Christ in Song skips two numbers before 936: from there its numbers run two ahead of the list.
    await page.goto(server.at('tab=hinario&h=christinsong&hino=938'));
    await page.getByText('Hino 938', { exact: true }).waitFor();
    await page
      .getByRole('navigation', { name: 'Outros hinos' })
      .getByRole('button', { name: /^Próximo · 939/ })
      .click();
    await page.getByText('Hino 939', { exact: true }).waitFor();
    await page.waitForURL(/hino=939(&|$)/);
    await search(page).fill('940');
    await results(page).getByRole('button').first().waitFor();
    await search(page).press('Enter');
    await page.getByText('Hino 940', { exact: true }).waitFor();
    await page.waitForURL(/hino=940(&|$)/);
    await context.close();
  });

  test('a hymn number that does not exist says so and leads back to the contents', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(server.at('tab=hinario&h=christinsong&hino=4999'));
    await page.getByText('Hino não encontrado.').waitFor();
    await page.getByRole('button', { name: 'Voltar ao sumário' }).click();
    await page.getByText('Escolha um hino').waitFor();
    await context.close();
  });

  test('the text size stops at the ends and survives a reload', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(server.at('tab=hinario&h=christinsong&hino=1'));
    const larger = page.getByRole('button', { name: 'Aumentar a letra' });
    for (let i = 0; i < 3; i++) await larger.click();
    assert.equal(await larger.isDisabled(), true);
    await page.reload();
    await page.getByText('Hino 1', { exact: true }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Aumentar a letra' }).isDisabled(), true);
    for (let i = 0; i < 4; i++) await page.getByRole('button', { name: 'Diminuir a letra' }).click();
    assert.equal(await page.getByRole('button', { name: 'Diminuir a letra' }).isDisabled(), true);
    assert.equal((await server.call('getPrefs', ['hymnal_size'])).value.hymnal_size, '0');
    await context.close();
  });
});

describe('books', { skip }, () => {
  test('search across the creeds, open a section, and find the place again after a reload', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(server.at('tab=livros'));
    const filter = page.getByLabel('Filtrar por título ou autor; Enter busca no texto dos livros');
    await filter.fill('justification');
    await filter.press('Enter');
    const hits = page.getByRole('region', { name: 'Resultados da busca' });
    await hits.getByText(/^Resultados para “justification”/).waitFor();
    const hit = hits.getByRole('button').filter({ hasText: 'Westminster Confession of Faith' }).first();
    const title = (await hit.locator('strong').innerText()).trim();
    await hit.click();
    await page.getByRole('heading', { name: title }).waitFor();
    await page.reload();
    await page.getByRole('heading', { name: title }).waitFor();
    // Back at the catalogue the last section is offered, and the book's cover resumes there.
    await page.goto(server.at('tab=livros'));
    await page.getByRole('button', { name: /Continuar lendo Westminster Confession of Faith/ }).click();
    await page.getByRole('heading', { name: title }).waitFor();
    await page.goto(server.at('tab=livros&b=westminster-confession-of-faith'));
    await page.getByRole('button', { name: `Continuar: ${title}` }).waitFor();
    await context.close();
  });

  test('the catalogue shows the titles by kind, each author spelled one way', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(server.at('tab=livros'));
    const group = (name) => page.getByRole('region', { name, exact: true });
    for (const [name, title] of [
      ['Credos', 'Nicene Creed'],
      ['Confissões', 'Westminster Confession of Faith'],
      ['Catecismos', 'Heidelberg Catechism'],
      ['Sermões', "Spurgeon's Sermons, Volume 1"],
    ])
      await group(name)
        .getByRole('button', { name: new RegExp(`^${title}`) })
        .waitFor();
    assert.deepEqual(await page.locator('.kind-group > h2').evaluateAll((hs) => hs.map((h) => h.firstChild.textContent.trim())), [
      'Credos',
      'Confissões',
      'Catecismos',
      'Sermões',
    ]);
    // One author line per book, never an empty part, never a list of signatories.
    const lines = await page.locator('.book-list .card-button .muted').allInnerTexts();
    assert.ok(
      lines.every((l) => !/(^ · )|( · {2}· )|( · $)/.test(l) && l.length < 90),
      lines.join('\n'),
    );
    assert.ok(lines.some((l) => l.startsWith('First Council of Constantinople')));
    assert.equal(lines.filter((l) => l.startsWith('C. H. Spurgeon')).length, 2);
    await context.close();
  });

  for (const [text, keeps, drops] of [
    ['WESTMINSTER', 'Westminster Shorter Catechism', 'Heidelberg Catechism'],
    ['calvin', 'Consensus Tigurinus', 'Westminster Shorter Catechism'],
    ['catecismo', 'Heidelberg Catechism', 'Nicene Creed'],
    ['confissão', 'Belgic Confession', 'Heidelberg Catechism'],
    ['credo', 'Athanasian Creed', 'Belgic Confession'],
    ['zzz-nothing', null, 'Heidelberg Catechism'],
  ])
    test(`the filter "${text}" matches title, author and kind`, async () => {
      const { page, context } = await openPage(browser);
      await page.goto(server.at('tab=livros'));
      await page.getByLabel('Filtrar por título ou autor; Enter busca no texto dos livros').fill(text);
      if (keeps)
        await page
          .getByRole('button', { name: new RegExp(keeps) })
          .first()
          .waitFor();
      else await page.getByText('Nenhum livro com esse título, autor ou idioma.').waitFor();
      await page.getByRole('button', { name: new RegExp(drops) }).waitFor({ state: 'detached' });
      await context.close();
    });

  test('a section that does not exist says so', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(server.at('tab=livros&b=westminster-confession-of-faith&s=9999'));
    await page.getByText('Seção não encontrada.').waitFor();
    await context.close();
  });
});

// Two axe rules the default run leaves out: content outside every landmark, and buttons whose
// names do not hold the text they show (a voice command names what it sees).
describe('landmarks and names', { skip }, () => {
  const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  const RULES = ['region', 'label-content-name-mismatch'];
  async function violations(page) {
    await page.evaluate(AXE);
    const found = await page.evaluate(
      async (rules) =>
        (await window.axe.run(document, { runOnly: rules, rules: { 'label-content-name-mismatch': { enabled: true } } })).violations,
      RULES,
    );
    return found.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }
  for (const [params, ready, worship] of [
    ['tab=devocional', 'Nenhuma meditação para esta data'],
    ['tab=planos', 'Planos de leitura'],
    ['tab=livros', 'Livros reformados'],
    ['tab=livros&b=westminster-confession-of-faith&s=11', 'Justification'],
    ['tab=hinario&h=christinsong&hino=12', 'Whosoever'],
    ['tab=hinario&h=christinsong&hino=12', 'Whosoever', true],
  ])
    test(`${params}${worship ? ' in worship mode' : ''}`, async () => {
      const { page, context } = await openPage(browser, { width: 1440, height: 900 });
      await page.goto(server.at(params));
      await page.getByText(ready).first().waitFor();
      if (worship) {
        await page.getByRole('button', { name: 'Modo culto' }).click();
        await page.getByRole('dialog', { name: /^Modo culto/ }).waitFor();
      }
      assert.deepEqual(await violations(page), []);
      await context.close();
    });
});
