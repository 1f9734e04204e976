// The home, plans and devotional pages in a real browser against `kalamo serve` over every default
// pack, with the browser's clock and time zone set where "today" matters.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { dataDirWith, defaultPacks, eventually, launchBrowser, serves, startServer } from './day_harness.mjs';

const skip = !serves('plans.overview') ? 'this build has no plans.overview' : defaultPacks() ? false : 'no content folder or pack builder';

let server;
let browser;
before(async () => {
  if (skip) return;
  server = await startServer({ dataDir: dataDirWith() });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (server) {
    await server.stop();
    fs.rmSync(server.dataDir, { recursive: true, force: true });
  }
});

const rpc = (s, method, ...args) => s.value(method, ...args);

// A page in São Paulo (UTC−3 all year) whose clock stands at `time` (local ISO text).
async function pageAt(s, time, { width = 1280, height = 900 } = {}) {
  await rpc(s, 'device.set', 'kalamo.onboarding-done', '1');
  const context = await browser.newContext({ viewport: { width, height }, timezoneId: 'America/Sao_Paulo', reducedMotion: 'reduce' });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  if (time) await page.clock.setFixedTime(new Date(`${time}-03:00`));
  return { page, context, problems };
}

describe('home page', { skip }, () => {
  test('asks the core once for the day and the states its side panels open with', async () => {
    const { page, context, problems } = await pageAt(server, '2026-12-25T08:30:00');
    await rpc(server, 'cloud.setServer', 'https://sync.minha-igreja.org');
    const calls = [];
    page.on('request', (r) => {
      if (r.url().includes('/rpc')) calls.push(JSON.parse(r.postData() ?? '{}'));
    });
    await page.goto(server.at());
    for (const name of ['Minha conta', 'Sincronizar por arquivo', 'Notas em Markdown'])
      await page.getByRole('heading', { name, exact: true }).waitFor();
    await page.getByRole('button', { name: 'Entrar', exact: true }).waitFor();
    const panels = ['packs.forAccount', 'cloud.status', 'files.syncFileState', 'files.notesFolderState', 'updater.state'];
    const batches = calls.filter((c) => c.method === 'batch' && c.args[0].some(([m]) => m === 'getHome'));
    assert.equal(batches.length, 1);
    assert.deepEqual(
      batches[0].args[0].map(([m]) => m),
      ['getHome', ...panels],
    );
    // None of them asked again on its own (the update banner of the shell reads the updater's
    // state by itself), nor the server field for its address.
    const alone = calls.map((c) => c.method).filter((m) => m === 'getHome' || m === 'cloud.server' || panels.slice(0, 4).includes(m));
    assert.deepEqual(alone, []);
    // The advanced section shows the address written on this device, from the account's status.
    await page.getByText('Avançado', { exact: true }).click();
    const field = page.getByLabel('Endereço do servidor');
    assert.equal(await field.inputValue(), 'https://sync.minha-igreja.org');
    await rpc(server, 'cloud.setServer', null);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('shows every block of the day over the default packs', async () => {
    const { page, context, problems } = await pageAt(server, '2026-12-25T08:30:00');
    await page.goto(server.at());
    await page.getByRole('heading', { name: 'Bom dia' }).waitFor();
    for (const text of [
      'sexta-feira, 25 de dezembro',
      'Comece a ler', // nothing read yet: a place to start, not a reading to resume
      'Esta semana',
      'A sequência começa quando você marca uma leitura',
      'Hoje · 0 de 6 stories vistos',
      'Hino sugerido',
      'Abrir o hino',
      'Comece um plano de leitura',
      '4 planos, com progresso e sequência de dias',
      'Versículo do dia',
      'Notas e sermões recentes',
      'Nada anotado ainda',
      'Isso é tudo por hoje.',
    ])
      await page.getByText(text, { exact: true }).first().waitFor();
    // The daily reading: English only, so the note says so; the morning reading on a morning.
    await page.getByText('Este devocional ainda não tem tradução para Português; mostrando em Inglês.').first().waitFor();
    assert.equal(await page.getByRole('tab', { name: 'Manhã' }).getAttribute('aria-selected'), 'true');
    // One search box in the page itself, behind its toggle; the version picker closes it.
    assert.equal(await page.locator('main .home-search').count(), 0);
    await page.getByRole('button', { name: 'Buscar na Bíblia' }).click();
    assert.equal(await page.locator('main .home-search').count(), 1);
    await page.getByRole('button', { name: 'Trocar de versão' }).click();
    assert.equal(await page.locator('main .home-search').count(), 0);
    await page.getByRole('region', { name: 'Escolher versão' }).getByRole('button', { name: 'Bíblia Livre' }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a story opens, advances, and a finished group stays seen after a reload', async () => {
    const { page, context } = await pageAt(server, '2026-12-26T09:00:00');
    await page.goto(server.at());
    await page.getByRole('button', { name: /^Story: Salmo/ }).click();
    const viewer = page.getByRole('dialog', { name: /^Story: Salmo/ });
    await viewer.getByText('Salmo do dia').waitFor();
    // Closing in the middle of a group leaves it unseen.
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: /^Story: Salmo \d+$/ }).waitFor();
    await page.getByRole('button', { name: /^Story: Provérbio/ }).click();
    await page
      .getByRole('dialog', { name: /^Story: Provérbio/ })
      .getByText('Provérbio do dia')
      .waitFor();
    await page.keyboard.press('ArrowRight');
    await page
      .getByRole('dialog', { name: /^Story: Provérbio/ })
      .getByText('Continue lendo')
      .waitFor();
    await page.keyboard.press('ArrowRight'); // past the group's last slide: the next group opens
    await page.getByRole('dialog', { name: 'Story: Hino' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: /^Story: Provérbio \d+, já visto$/ }).waitFor();
    await page.getByText('Hoje · 1 de 6 stories vistos').waitFor();
    await page.reload();
    await page.getByRole('button', { name: /^Story: Provérbio \d+, já visto$/ }).waitFor();
    await page.getByRole('button', { name: /^Story: Salmo \d+$/ }).waitFor();
    await context.close();
  });

  test('the verse of the day becomes a card named after the version it was read in, from its card and from its story', async () => {
    const { page, context, problems } = await pageAt(server, '2026-12-27T10:00:00');
    await page.goto(server.at());
    const card = page.getByRole('region', { name: 'Versículo do dia' });
    const reference = await card.locator('p.muted').first().textContent();
    await card.getByRole('button', { name: 'Compartilhar' }).click();
    const dialog = page.getByRole('dialog', { name: `Compartilhar ${reference}` });
    await dialog.getByRole('img', { name: `Cartão de ${reference}` }).waitFor();
    const save = dialog.getByRole('button', { name: 'Baixar PNG' });
    await page.waitForFunction((b) => !b.disabled, await save.elementHandle());
    const [download] = await Promise.all([page.waitForEvent('download'), save.click()]);
    // The home page reads the Bíblia Livre, so the card names it.
    assert.match(download.suggestedFilename(), /^kalamo-.+-biblia-livre\.png$/);
    await page.keyboard.press('Escape');

    // The day's own story offers the same card on its verse slide, over the closed viewer.
    await page.getByRole('button', { name: /^Story: Hoje/ }).click();
    await page
      .getByRole('dialog', { name: /^Story: Hoje/ })
      .getByRole('button', { name: 'Compartilhar' })
      .click();
    await page
      .getByRole('dialog', { name: `Compartilhar ${reference}` })
      .getByRole('img', { name: `Cartão de ${reference}` })
      .waitFor();
    assert.equal(await page.getByRole('dialog', { name: /^Story:/ }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('plans', { skip }, () => {
  test("M'Cheyne: started, read today, then the streak and the delay on the days after", async () => {
    const s = await startServer({ dataDir: dataDirWith((id) => id === 'livre') });
    try {
      let { page, context } = await pageAt(s, '2026-03-10T20:00:00');
      await page.goto(s.at('tab=planos'));
      const mcheyne = page.locator('li', { hasText: "M'Cheyne" });
      await mcheyne.getByRole('button', { name: 'Começar hoje' }).click();
      await page.getByText('Dia 1 de 365 · hoje').waitFor();
      await page.getByRole('button', { name: 'Marcar como lido' }).click();
      await page.getByRole('button', { name: 'Lido em 10/03/2026 (toque para desmarcar)' }).waitFor();
      await page.locator('.plan-detail').getByText('1 dia seguido').waitFor();
      await page.getByText('1 de 365 dias lidos · começou em 10/03/2026 · previsto até 09/03/2027').waitFor();
      // One day of 365 is not 0 %.
      await page.locator('.plan-detail').getByText('0,2%', { exact: true }).waitFor();
      assert.equal(await page.getByRole('button', { name: 'Pôr em dia' }).count(), 0);
      await context.close();

      // The next day: on track, the streak kept while today is unread; the home card shows day 2.
      ({ page, context } = await pageAt(s, '2026-03-11T07:00:00'));
      await page.goto(s.at('tab=planos'));
      await page.getByText('Dia 2 de 365 · hoje').waitFor();
      await page.locator('.plan-detail').getByText('Em dia').waitFor();
      await page.locator('.plan-detail').getByText('1 dia seguido').waitFor();
      await page.getByRole('button', { name: 'Dia anterior' }).click();
      await page.getByText('Dia 1 de 365 · ontem').waitFor();
      await page.goto(s.at());
      await page.getByText("M'Cheyne: Bíblia em um ano · dia 2 de 365", { exact: true }).waitFor();
      await context.close();

      // Two days later: one day behind, the streak broken, the earliest unread day first.
      ({ page, context } = await pageAt(s, '2026-03-12T12:00:00'));
      await page.goto(s.at('tab=planos'));
      await page.locator('.plan-detail').getByText('1 dia em atraso').waitFor();
      await page.locator('.plan-detail').getByText('0 dias seguidos').waitFor();
      await page.getByText('Dia 2 de 365 · ontem').waitFor();
      await page.getByRole('button', { name: 'Próximo dia' }).click();
      await page.getByRole('button', { name: 'Próximo dia' }).click();
      await page.getByText('Dia 4 de 365 · amanhã').waitFor();
      // Catching up: day 2 becomes today's, day 1 stays read.
      await page.getByRole('button', { name: 'Pôr em dia' }).click();
      await page.locator('.plan-detail').getByText('Em dia').waitFor();
      await page.getByText('Dia 2 de 365 · hoje').waitFor();
      await page.getByText('1 de 365 dias lidos · começou em 11/03/2026 · previsto até 10/03/2027').waitFor();
      assert.equal(await page.getByRole('button', { name: 'Pôr em dia' }).count(), 0);
      // Stopping asks first, then clears the plan.
      await page.getByRole('button', { name: 'Parar e recomeçar depois' }).click();
      await page.getByText("Parar “M'Cheyne: Bíblia em um ano”? O que você já leu nele será apagado.").waitFor();
      await page.getByRole('button', { name: 'Parar', exact: true }).click();
      await page.getByText('Escolha um plano ao lado para começar hoje. Você pode ter mais de um ao mesmo tempo.').waitFor();
      await context.close();
    } finally {
      await s.stop();
      fs.rmSync(s.dataDir, { recursive: true, force: true });
    }
  });

  test('a plan day beyond the plan is refused with a clear message', async () => {
    const reply = await server.call('plans.day', 'mcheyne', 400, '2026-03-10');
    assert.equal(reply.ok, false);
    assert.match(reply.error, /tem 365 dias; não existe o dia 400/);
  });
});

describe('today is the local date', { skip }, () => {
  for (const [time, label, greeting] of [
    ['2026-03-10T23:59:00', 'terça-feira, 10 de março', 'Boa noite'],
    ['2026-03-11T00:01:00', 'quarta-feira, 11 de março', 'Bom dia'],
  ])
    test(`at ${time} in UTC−3 the pages show ${label}`, async () => {
      const { page, context } = await pageAt(server, time);
      await page.goto(server.at());
      await page.getByRole('heading', { name: greeting }).waitFor();
      await page.getByText(label, { exact: true }).waitFor();
      await page.goto(server.at('tab=devocional'));
      await page.locator('.date-label').getByText(label, { exact: true }).waitFor();
      assert.equal(await page.getByLabel('Escolher a data').inputValue(), time.slice(0, 10));
      await context.close();
    });
});

describe('devotional page', { skip }, () => {
  test('25 December, morning and evening, in English with the fallback notice', async () => {
    const { page, context } = await pageAt(server, '2026-12-25T09:00:00');
    await page.goto(server.at('tab=devocional'));
    await page.getByText('Meditação da Manhã').waitFor();
    await page.getByText('Este devocional ainda não tem tradução para Português; mostrando em Inglês.').waitFor();
    await page.getByText('“Behold, a virgin shall conceive, and bear a son, and shall call his name Immanuel.”').waitFor();
    // The English reading's passage is named in Portuguese, as every reference on the screens.
    await page.getByRole('button', { name: 'Isaías 7:14', exact: true }).waitFor();
    assert.equal(await page.getByText('Isaiah').count(), 0);
    await page.getByRole('tab', { name: 'Noite' }).click();
    await page.getByText('Meditação da Noite').waitFor();
    assert.equal(await page.getByText('Behold, a virgin shall conceive').count(), 0);
    // Another language missing too: the notice names it.
    await page.getByLabel('Idioma do devocional e do áudio').selectOption('it');
    await page.getByText('Este devocional ainda não tem tradução para Italiano; mostrando em Inglês.').waitFor();
    await page.getByLabel('Idioma do devocional e do áudio').selectOption('en');
    await page.getByText('Meditação da').first().waitFor();
    assert.equal(await page.locator('.translation-note').count(), 0);
    // Stepping days and coming back to today.
    await page.getByRole('button', { name: 'Próximo dia' }).click();
    await page.locator('.date-label').getByText('sábado, 26 de dezembro').waitFor();
    await page.getByRole('button', { name: 'Hoje' }).click();
    await page.locator('.date-label').getByText('sexta-feira, 25 de dezembro').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Hoje' }).count(), 0);
    await context.close();
  });
});

describe('a missing kind of pack shows its empty state', { skip }, () => {
  test('with only a Bible', async () => {
    const s = await startServer({ dataDir: dataDirWith((id) => id === 'livre') });
    try {
      const { page, context } = await pageAt(s, '2026-05-01T10:00:00');
      await page.goto(s.at());
      await page.getByText('Comece a ler').waitFor();
      // After a reading the card resumes it.
      await page.goto(s.at('ref=Salmos+23&v=livre'));
      await page.locator('.verses').first().waitFor();
      // The reader keeps its place once the page is idle.
      await eventually(async () => assert.equal((await rpc(s, 'getPrefs', ['last_ref'])).last_ref, 'Salmos 23'));
      await page.goto(s.at());
      await page.locator('.resume-card', { hasText: 'Continue lendo' }).getByText('Salmos 23', { exact: true }).waitFor();
      assert.equal(await page.getByText('Hino sugerido').count(), 0);
      assert.equal(await page.getByRole('tab', { name: 'Manhã' }).count(), 0);
      await page.goto(s.at('tab=devocional'));
      await page.getByText('Nenhuma meditação para esta data').waitFor();
      await page.getByText('Sem conexão com o servidor: não dá para baixar agora.').waitFor();
      await page.goto(s.at('tab=hinario'));
      await page.getByText('Nenhum hinário instalado').waitFor();
      await page.getByText('Sem conexão com o servidor: não dá para baixar agora.').waitFor();
      await page.goto(s.at('tab=livros'));
      await page.getByText('Nenhum livro instalado').waitFor();
      await context.close();
    } finally {
      await s.stop();
      fs.rmSync(s.dataDir, { recursive: true, force: true });
    }
  });

  test('with no pack at all the home page offers the pack panel, the account and the sync file', async () => {
    const s = await startServer({ dataDir: dataDirWith(() => false) });
    try {
      const { page, context } = await pageAt(s, '2026-05-01T10:00:00');
      await page.goto(s.at());
      await page.getByRole('heading', { name: 'Baixe uma Bíblia para começar' }).waitFor();
      await page.getByText('Sem conexão com o servidor: não dá para baixar agora.').waitFor();
      await page.getByRole('region', { name: 'Minha conta' }).getByRole('button', { name: 'Entrar' }).waitFor();
      await page.getByRole('region', { name: 'Sincronizar por arquivo' }).getByRole('button', { name: 'Importar' }).waitFor();
      // Downloading is the way in: no folder to copy files into, no reopening.
      assert.equal(await page.getByText('Copie os pacotes').count(), 0);
      await context.close();
    } finally {
      await s.stop();
      fs.rmSync(s.dataDir, { recursive: true, force: true });
    }
  });
});

describe('the pages at 390 px', { skip }, () => {
  test('"Abrir" on a started plan brings its detail, below the list, into view', async () => {
    const s = await startServer({ dataDir: dataDirWith((id) => id === 'livre') });
    try {
      await s.value('startPlan', 'mcheyne', '2026-12-20');
      const { page, context } = await pageAt(s, '2026-12-25T09:00:00', { width: 390, height: 844 });
      await page.goto(s.at('tab=planos'));
      const inView = () =>
        page.locator('.plan-detail').evaluate((el) => {
          const box = el.getBoundingClientRect();
          return box.top < window.innerHeight && box.bottom > 0;
        });
      await page.getByText('Dia 1 de 365').first().waitFor({ state: 'attached' });
      assert.equal(await inView(), false, 'the detail starts below the list');
      await page.locator('li', { hasText: "M'Cheyne" }).getByRole('button', { name: 'Abrir' }).click();
      await page.waitForFunction(() => {
        const box = document.querySelector('.plan-detail').getBoundingClientRect();
        return box.top < window.innerHeight && box.bottom > 0;
      });
      await context.close();
    } finally {
      await s.stop();
      fs.rmSync(s.dataDir, { recursive: true, force: true });
    }
  });
  for (const [params, text] of [
    ['', 'Notas e sermões recentes'],
    ['tab=planos', 'Planos'],
    ['tab=devocional', 'Meditação da'],
    ['tab=hinario&h=christinsong&hino=12', 'Whosoever'],
    ['tab=livros', 'Livros reformados'],
    ['tab=livros&b=westminster-confession-of-faith&s=11', 'Justification'],
  ])
    test(`${params || 'home'} fits the width`, async () => {
      const { page, context, problems } = await pageAt(server, '2026-12-25T09:00:00', { width: 390, height: 844 });
      await page.goto(server.at(params));
      await page.getByText(text).first().waitFor();
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 390, `the page is ${width} px wide`);
      assert.deepEqual(problems, []);
      await context.close();
    });
});
