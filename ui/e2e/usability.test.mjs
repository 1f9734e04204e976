// What a new user meets in the reader, the shell and the search box, by mouse and by keyboard
// alone: Hebrew and Greek faces, panels that fit the window, focus in dialogs, room for the verse
// actions, failed searches, long text, the page-turn leaf, and axe-core on the main screens.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

import { contentDeskForFile, contentPacks, eventually, serves } from './harness.mjs';

const skip = !serves('getPassage') ? 'this build has no getPassage' : contentPacks() ? false : 'no content folder or pack builder';
const packs = skip ? null : contentPacks();
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const desk = contentDeskForFile(packs);
const rpc = (method, ...args) => desk.rpc(method, ...args);
// Without motion unless a case asks for it.
const fresh = (prefs = {}, options = {}) => desk.fresh(prefs, { reducedMotion: 'reduce', ...options });

const q = (params) => new URLSearchParams(params).toString();

async function open(page, params) {
  await page.goto(desk.server.at(params));
  await page.locator('.verses, .parallel, main h1').first().waitFor();
}

const shown = (page) => page.locator('.turn-frame > :not(.page-leaf)');
const verseButton = (page, n) => shown(page).getByRole('button', { name: `Abrir o versículo ${n}`, exact: true });
const bar = (page) => page.getByRole('toolbar', { name: 'Ações do versículo' });
const box = (locator) => locator.evaluate((el) => el.getBoundingClientRect().toJSON());
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const activeName = (page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent);

describe('Hebrew and Greek', { skip }, () => {
  const HEBREW = 'בְּרֵאשִׁ֖ית בָּרָ֣א';

  for (const mode of ['read', 'study']) {
    test(`WLC Gênesis 1 in ${mode} mode: Noto Serif Hebrew is loaded and used, the verses start at the right edge`, async () => {
      const { page, context, problems } = await fresh({ mode }, { width: 1440, height: 900 });
      await open(page, q({ ref: 'Gênesis 1', v: 'codex' }));
      const verses = page.locator('.verses').first();
      assert.equal(await verses.getAttribute('dir'), 'rtl');
      const font = await page.evaluate(async (sample) => {
        await document.fonts.ready;
        const text = document.querySelector('.verses .verse-text');
        return {
          family: getComputedStyle(text).fontFamily,
          ready: document.fonts.check('20px "Noto Serif Hebrew"', sample),
          loaded: [...document.fonts].some((f) => f.family.includes('Noto Serif Hebrew') && f.status === 'loaded'),
        };
      }, HEBREW);
      assert.match(font.family, /^"Noto Serif Hebrew"/);
      assert.ok(font.ready && font.loaded, JSON.stringify(font));

      // Each verse starts at the column's right edge: the number that opens it sits there.
      const column = await box(verses);
      const first = await box(verseButton(page, 1));
      assert.ok(column.right - first.right < 24, `verse 1 starts ${column.right - first.right}px from the right edge`);
      if (mode === 'study') {
        const tenth = await box(verseButton(page, 10));
        assert.ok(column.right - tenth.right < 24);
      } else {
        assert.equal(await verseButton(page, 1).evaluate((b) => getComputedStyle(b).float), 'right');
      }
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('as a parallel column the WLC keeps its face and direction; Greek gets Gentium Book Plus', async () => {
    const { page, context } = await fresh({ mode: 'study' }, { width: 1440, height: 900 });
    for (const [params, lang, family] of [
      [{ ref: 'Gênesis 1', v: 'livre', p: 'codex' }, 'hbo', 'Noto Serif Hebrew'],
      [{ ref: 'João 1', v: 'livre', p: 'tischendorf' }, 'grc', 'Gentium Book Plus'],
    ]) {
      await open(page, q(params));
      const cell = page.locator('.parallel-row.verse[data-verse="1"] [role="cell"]').nth(1);
      assert.equal(await cell.getAttribute('lang'), lang);
      const seen = await cell.evaluate(async (el, name) => {
        await document.fonts.ready;
        const number = el.querySelector('.verse-num').getBoundingClientRect();
        const r = el.getBoundingClientRect();
        return {
          family: getComputedStyle(el).fontFamily,
          loaded: [...document.fonts].some((f) => f.family.includes(name) && f.status === 'loaded'),
          ready: document.fonts.check(`20px "${name}"`, el.textContent),
          fromStart: getComputedStyle(el).direction === 'rtl' ? r.right - number.right : number.left - r.left,
        };
      }, family);
      assert.ok(seen.family.startsWith(`"${family}"`), seen.family);
      assert.ok(seen.loaded && seen.ready, JSON.stringify(seen));
      assert.ok(seen.fromStart < 8, `the number stands ${seen.fromStart}px from the start of its cell`);
    }
    await context.close();
  });
});

describe('the original box above the verses', { skip }, () => {
  // On the narrow desk the box stands outside the reading text: its Hebrew keeps its face there too.
  for (const [width, height] of [
    [1440, 900],
    [390, 844],
  ]) {
    test(`at ${width} px the Hebrew of Salmos 23 is drawn in Noto Serif Hebrew`, async () => {
      const { page, context } = await fresh({ mode: 'study' }, { width, height });
      await open(page, q({ ref: 'Salmos 23', v: 'livre' }));
      if (width < 1024) await page.getByRole('button', { name: /^Texto original/ }).click();
      const text = page.locator('.original-box [lang="hbo"], .original-box [lang="he"]').first();
      await text.waitFor();
      const seen = await text.evaluate(async (el) => {
        await document.fonts.ready;
        return {
          family: getComputedStyle(el).fontFamily,
          loaded: [...document.fonts].some((f) => f.family.includes('Noto Serif Hebrew') && f.status === 'loaded'),
        };
      });
      assert.ok(seen.family.startsWith('"Noto Serif Hebrew"') && seen.loaded, JSON.stringify(seen));
      await context.close();
    });
  }
});

describe('the original box and the reading mode', { skip }, () => {
  test('390 px: a one-line bar until opened, open after a reload; never in "Leitura"', async () => {
    const { page, context } = await fresh({ mode: 'study' }, { width: 390, height: 844 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const bar = page.getByRole('button', { name: /^Texto original/ });
    await bar.waitFor();
    assert.equal(await bar.getAttribute('aria-expanded'), 'false');
    assert.equal(await page.locator('.original-box .original-box-scroll').count(), 0);
    // The first verse of the translation is on the first screen.
    const first = await page.locator('[data-verse="1"]').first().boundingBox();
    assert.ok(first && first.y < 844, JSON.stringify(first));
    await bar.click();
    await page.locator('.original-box .original-box-scroll').first().waitFor();
    await eventually(async () => assert.equal(await rpc('device.get', 'kalamo.original-open'), '1'));
    await page.reload();
    await page.locator('.original-box .original-box-scroll').first().waitFor();
    assert.equal(await bar.getAttribute('aria-expanded'), 'true');
    await context.close();
  });

  for (const [width, height] of [
    [1440, 900],
    [390, 844],
  ])
    test(`${width} px: "Leitura" shows no original box`, async () => {
      const { page, context } = await fresh({ mode: 'read' }, { width, height });
      await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
      await page.locator('.verses').first().waitFor();
      assert.equal(await page.getByRole('region', { name: 'Texto original' }).count(), 0);
      await context.close();
    });
});

describe('reading settings panel', { skip }, () => {
  for (const [width, height] of [
    [1440, 900],
    [1024, 768],
    [390, 844],
  ]) {
    test(`at ${width}×${height} it fits the window and every control is reachable`, async () => {
      const { page, context } = await fresh({}, { width, height });
      await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
      const limit = width < 768 ? (await box(page.getByRole('navigation', { name: 'Navegação principal' }))).top : height;
      const button = page.getByRole('button', { name: 'Ajustes de leitura' }).first();
      await button.click();
      const panel = page.getByRole('dialog', { name: 'Ajustes de leitura' });
      await panel.waitFor();
      const rect = await box(panel);
      assert.ok(rect.top >= 0 && rect.bottom <= limit && rect.left >= 0 && rect.right <= width, JSON.stringify({ rect, limit }));

      // The last two switches take a click (Playwright fails the click when something covers them).
      for (const name of ['Virar a página ao trocar de capítulo', 'Contraste reforçado']) {
        const control = panel.getByRole('switch', { name });
        const before = await control.getAttribute('aria-checked');
        await control.click();
        assert.notEqual(await control.getAttribute('aria-checked'), before, name);
      }
      assert.equal(await page.evaluate(() => document.documentElement.dataset.contrast), 'high');

      // By keyboard: Tab stays inside, Escape closes and gives the focus back to "Aa".
      for (let i = 0; i < 30; i++) {
        await page.keyboard.press('Tab');
        assert.ok(await panel.evaluate((el) => el.contains(document.activeElement)), `Tab ${i + 1} left the panel`);
      }
      await page.keyboard.press('Escape');
      await panel.waitFor({ state: 'detached' });
      // The dialog hands the focus back as it finishes closing, a moment after it has left.
      await page.waitForFunction((el) => el === document.activeElement, await button.elementHandle(), { timeout: 30_000 });
      await context.close();
    });
  }

  test('"Margens": "Estreitas" gives the widest measure, "Largas" the narrowest; the stored values keep their meaning', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await page.getByRole('button', { name: 'Ajustes de leitura' }).click();
    const margins = page.getByRole('radiogroup', { name: 'Margens' });
    for (const [label, measure, ch] of [
      ['Estreitas', 'wide', '74ch'],
      ['Largas', 'narrow', '54ch'],
      ['Normais', 'normal', '62ch'],
    ]) {
      await margins.getByRole('radio', { name: label }).click();
      const stored = JSON.parse((await rpc('device.snapshot'))['kalamo.reading-prefs']);
      assert.equal(stored.measure, measure, label);
      assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--reading-measure').trim()), ch);
    }
    await context.close();
  });
});

describe('verse actions bar', { skip }, () => {
  test('at the end of a chapter at 1440 px "Próximo" scrolls clear of the bar and takes the click', async () => {
    const { page, context } = await fresh({ mode: 'study' }, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await verseButton(page, 39).click();
    await bar(page).locator('.va-ref').waitFor();
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const next = page.getByRole('button', { name: 'Próximo', exact: true });
    assert.ok(!overlaps(await box(next), await box(bar(page))));
    await next.click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Romanos 9');
    await context.close();
  });

  test('at 390 px the dock never covers the verse just tapped', async () => {
    const { page, context } = await fresh({ mode: 'study' }, { width: 390, height: 844 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    for (const verse of [10, 20]) {
      const line = shown(page).locator(`.verse-line[data-verse="${verse}"]`);
      // The verse sits just above the navigation bar, where the dock is about to open.
      await line.evaluate((el) => window.scrollBy(0, el.getBoundingClientRect().bottom - (window.innerHeight - 90)));
      await verseButton(page, verse).click();
      await bar(page).locator('.va-ref').waitFor();
      await eventually(async () => assert.ok(!overlaps(await box(line), await box(bar(page))), `verse ${verse} under the dock`));
      await page.keyboard.press('Escape');
      await bar(page).waitFor({ state: 'detached' });
    }
    await context.close();
  });
});

describe('keyboard and focus', { skip }, () => {
  test('the first-run guide takes the focus, keeps it, and closes on Escape as "Pular"', async () => {
    const { page, context } = await fresh({}, { width: 700, height: 900, onboarding: true });
    await page.goto(desk.server.at());
    const guide = page.getByRole('dialog', { name: 'Ler' });
    await guide.waitFor();
    const inside = () => guide.evaluate((el) => el.contains(document.activeElement));
    assert.ok(await inside());
    for (let i = 0; i < 5; i++) {
      await page.keyboard.press('Tab');
      assert.ok(await inside(), `Tab ${i + 1} left the guide`);
    }
    await page.keyboard.press('Escape');
    await guide.waitFor({ state: 'detached' });
    assert.equal((await rpc('device.snapshot'))['kalamo.onboarding-done'], '1');
    await context.close();
  });

  test('the palette keeps Tab inside and gives the focus back to the control it was opened from', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const from = page.getByRole('group', { name: 'Modo de leitura' }).getByRole('button', { name: 'Estudo' });
    await from.evaluate((el) => (el.dataset.opener = ''));
    await from.focus();
    await page.keyboard.press('Control+K');
    const palette = page.getByRole('dialog', { name: 'Paleta de comandos' });
    await palette.waitFor();
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      assert.ok(await palette.evaluate((el) => el.contains(document.activeElement)), `Tab ${i + 1} left the palette`);
    }
    await page.keyboard.press('Escape');
    await palette.waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.activeElement?.dataset.opener === '');
    await context.close();
  });

  test('"Pular para o texto" is the first stop and lands on the first verse', async () => {
    const { page, context } = await fresh({ mode: 'study' }, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await page.keyboard.press('Tab');
    assert.equal(await activeName(page), 'Pular para o texto');
    await page.keyboard.press('Enter');
    assert.equal(await activeName(page), 'Abrir o versículo 1');
    await page.keyboard.press('Tab');
    assert.equal(await activeName(page), 'Abrir o versículo 2');
    await context.close();
  });

  test('the actions bar follows the selected verse in Tab order; Escape clears the selection', async () => {
    const { page, context } = await fresh({ mode: 'study' }, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await verseButton(page, 3).focus();
    await page.keyboard.press('Enter');
    await bar(page).locator('.va-ref').waitFor();
    const inBar = () => bar(page).evaluate((el) => el.contains(document.activeElement));

    await page.keyboard.press('Tab');
    assert.ok(await inBar(), 'Tab from the selected verse goes into the bar');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await activeName(page), 'Abrir o versículo 3');
    const stops = await bar(page).evaluate((el) => [...el.querySelectorAll('button')].filter((b) => b.getClientRects().length).length);
    for (let i = 0; i < stops; i++) await page.keyboard.press('Tab');
    assert.ok(await inBar());
    await page.keyboard.press('Tab');
    assert.equal(await activeName(page), 'Abrir o versículo 4', 'out of the bar, on to the next verse');
    await page.keyboard.press('Shift+Tab');
    assert.ok(await inBar(), 'and back into the bar');

    await page.keyboard.press('Escape');
    await bar(page).waitFor({ state: 'detached' });
    assert.equal(await shown(page).locator('button.verse-num[aria-pressed="true"]').count(), 0);
    assert.equal(await activeName(page), 'Abrir o versículo 3');
    await context.close();
  });

  // The focus ring of every stop is drawn and stands out from the page in every theme (3:1).
  for (const theme of ['light', 'sand', 'sepia', 'dark', 'amber', 'charcoal', 'oled']) {
    test(`focus is visible on every stop of the reader, theme ${theme}`, async () => {
      const { page, context } = await fresh({ theme, mode: 'study' }, { width: 1440, height: 900 });
      await open(page, q({ ref: 'Salmos 23', v: 'livre' }));
      const seen = new Set();
      for (let i = 0; i < 60; i++) {
        await page.keyboard.press('Tab');
        const ring = await page.evaluate(() => {
          const luminance = (css) => {
            const [r, g, b] = css
              .match(/[\d.]+/g)
              .slice(0, 3)
              .map((v) => {
                const c = Number(v) / 255;
                return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
              });
            return 0.2126 * r + 0.7152 * g + 0.0722 * b;
          };
          const el = document.activeElement;
          const drawn = [el, el.parentElement, el.parentElement?.parentElement].find(
            (e) => e && getComputedStyle(e).outlineStyle !== 'none' && parseFloat(getComputedStyle(e).outlineWidth) >= 2,
          );
          const name = `${el.tagName} ${el.getAttribute('aria-label') ?? el.textContent.slice(0, 30)}`;
          if (!drawn) return { name, contrast: 0 };
          const [a, b] = [luminance(getComputedStyle(drawn).outlineColor), luminance(getComputedStyle(document.body).backgroundColor)];
          return { name, contrast: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) };
        });
        seen.add(ring.name);
        assert.ok(ring.contrast >= 3, `${ring.name}: ring contrast ${ring.contrast.toFixed(2)}`);
      }
      assert.ok(
        [...seen].some((n) => n.startsWith('INPUT Buscar')),
        'the header search box was among the stops',
      );
      await context.close();
    });
  }

  test('the search drop-down names its active item; Enter puts the focus on the passage heading', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const input = page.getByRole('combobox', { name: 'Buscar' });
    await input.fill('amor de Deus');
    const drop = page.getByRole('listbox', { name: 'Resultados da busca' });
    await drop.getByRole('option').first().waitFor();
    for (let i = 0; i < 2; i++) {
      await page.keyboard.press('ArrowDown');
      const id = await input.getAttribute('aria-activedescendant');
      assert.ok(id, 'aria-activedescendant is set');
      assert.equal(await page.evaluate((i) => document.getElementById(i)?.getAttribute('aria-selected'), id), 'true');
    }
    const title = await drop.locator('[aria-selected="true"] .search-title').textContent();
    await page.keyboard.press('Enter');
    await page.waitForFunction((t) => document.activeElement?.tagName === 'H1' && document.activeElement.textContent === t, title);
    await context.close();
  });
});

describe('searches that open nothing', { skip }, () => {
  // The search methods (the drop-down's and the search page's) fail while the route is in place.
  const failSearches = (page) =>
    page.route('**/rpc**', (route) =>
      ['searchBible', 'searchVerses'].includes(route.request().postDataJSON()?.method) ? route.abort() : route.continue(),
    );

  test('a failed search says so and offers "Tentar de novo"; an empty one says nothing was found', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    await failSearches(page);
    const input = page.getByRole('combobox', { name: 'Buscar' });
    await input.fill('graça');
    const drop = page.locator('.search-drop');
    await drop.getByText('Não foi possível buscar “graça”.').waitFor();
    assert.equal(await drop.getByText(/Nada encontrado/).count(), 0);
    await page.unroute('**/rpc**');
    await drop.getByRole('button', { name: 'Tentar de novo' }).click();
    await drop.getByRole('group', { name: 'Versículos' }).getByRole('option').first().waitFor();
    await input.fill('zzzqqq');
    await drop.getByText('Nada encontrado para “zzzqqq”.').waitFor();
    assert.equal(await drop.getByRole('button', { name: 'Tentar de novo' }).count(), 0);
    await context.close();
  });

  test('the search page the palette opens tells when "Buscar … na Bíblia" found nothing or failed', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    for (const [text, failing, message] of [
      ['zzzqqq', false, 'Nada encontrado para “zzzqqq”.'],
      ['graça', true, 'Não foi possível buscar “graça”.'],
    ]) {
      if (failing) await failSearches(page);
      await page.keyboard.press('Control+K');
      await page.getByRole('combobox', { name: 'Comando' }).fill(text);
      await page.getByRole('option', { name: `Buscar “${text}” na Bíblia` }).waitFor();
      await page.keyboard.press('Enter');
      await page.getByText(message).waitFor();
    }
    await page.unroute('**/rpc**');
    await page.getByRole('button', { name: 'Tentar de novo' }).click();
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent !== 'Romanos 8');
    await context.close();
  });

  for (const width of [1440, 390]) {
    test(`a 2,000-character query stays inside its boxes at ${width} px`, async () => {
      const { page, context } = await fresh({}, { width, height: 844 });
      await page.goto(desk.server.at());
      await page.locator('main h1').first().waitFor();
      const long = 'palavra'.repeat(286).slice(0, 2000);
      const inside = (inner, outer) =>
        page.evaluate(
          ([i, o]) => {
            const a = document.querySelector(i);
            const b = a.closest(o).getBoundingClientRect();
            const r = a.getBoundingClientRect();
            return a.scrollWidth <= a.clientWidth && r.left >= b.left && r.right <= b.right && r.bottom <= b.bottom;
          },
          [inner, outer],
        );
      // The header's box on wide windows, the home page's own (behind its toggle) below 768 px.
      if (width < 768) await page.locator('main').getByRole('button', { name: 'Buscar na Bíblia' }).click();
      await page
        .locator(width >= 768 ? '.header' : 'main')
        .getByRole('combobox', { name: 'Buscar' })
        .fill(long);
      await page.locator('.search-status .clamp').waitFor();
      assert.ok(await inside('.search-status .clamp', '.search-drop'), 'search message');
      await page.keyboard.press('Escape');
      await page.keyboard.press('Control+K');
      await page.getByRole('combobox', { name: 'Comando' }).fill(long);
      const row = page.locator('#palette-search');
      await row.waitFor();
      assert.ok(await inside('#palette-search', '.palette'), 'palette row');
      assert.ok((await box(row)).height < 100, 'the row is cut to a few lines');
      await context.close();
    });
  }
});

describe('palette, library and quoted phrases', { skip }, () => {
  test('Enter runs the action the text names ("escuro"), otherwise the forced search', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    for (const [text, check] of [
      ['escuro', () => page.waitForFunction(() => document.documentElement.dataset.theme === 'dark')],
      ['modo leitura', async () => assert.equal(JSON.parse((await rpc('device.snapshot'))['kalamo.reading-prefs']).mode, 'read')],
      ['escuridão', () => page.waitForFunction(() => document.querySelector('main h1')?.textContent !== 'Romanos 8')],
    ]) {
      await page.keyboard.press('Control+K');
      await page.getByRole('combobox', { name: 'Comando' }).fill(text);
      const options = page.getByRole('option');
      await options
        .first()
        .filter({ hasText: `Buscar “${text}” na Bíblia` })
        .waitFor(); // the groups keep their order
      await page.keyboard.press('Enter');
      await check();
    }
    await context.close();
  });

  test("the sidebar counts the versions that hold the book out of the library's count", async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    for (const [ref, holding] of [
      ['Gênesis 1', 4],
      ['Mateus 1', 4],
    ]) {
      await open(page, q({ ref, v: 'livre' }));
      const library = page.getByRole('complementary', { name: 'Biblioteca e versões' });
      const total = Number((await library.locator('.lib-local').textContent()).match(/(\d+) versões/)[1]);
      assert.equal(total, 5);
      const versions = library.getByRole('region', { name: 'Versões' });
      assert.equal((await versions.locator('.lib-count').textContent()).trim(), `${holding} de ${total}`);
      assert.equal(await versions.locator('.lib-version').count(), holding);
    }
    await context.close();
  });

  test('a quoted phrase is found and highlighted as typed; without quotes the last word is a prefix', async () => {
    const { page, context } = await fresh({}, { width: 1440, height: 900 });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const input = page.getByRole('combobox', { name: 'Buscar' });
    const drop = page.getByRole('listbox', { name: 'Resultados da busca' });
    const verses = drop.getByRole('group', { name: 'Versículos' });
    const titles = () => verses.locator('.search-title').allTextContents();

    await input.fill('Deus é amor');
    await verses.getByRole('option').first().waitFor();
    assert.ok((await verses.locator('mark').allTextContents()).includes('amor'), 'without quotes each word is marked on its own');

    await input.fill('"Deus é amor"');
    // Only the two verses that hold the phrase (1 João 4:8 and 4:16).
    await page.waitForFunction(() => {
      const titles = [...document.querySelectorAll('.search-drop [role="group"][aria-label="Versículos"] .search-title')];
      return titles.length > 0 && titles.every((t) => t.textContent.startsWith('1 João 4:'));
    });
    assert.equal((await titles()).length, 2);
    const marks = await verses.locator('mark').allTextContents();
    assert.ok(marks.length > 0 && marks.every((m) => m.toLowerCase() === 'deus é amor'), marks.join(' | '));

    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Comando' }).fill('"Deus é amor"');
    await page.getByRole('option', { name: 'Buscar “"Deus é amor"” na Bíblia' }).waitFor();
    await page.keyboard.press('Enter');
    // The search page, with the phrase's verses only.
    await page.waitForFunction(() => document.querySelector('main h1')?.textContent === 'Resultados para “"Deus é amor"”');
    await page.locator('.hit-row').first().waitFor();
    const refs = await page.locator('.hit-row-ref').allTextContents();
    assert.ok(refs.length > 0 && refs.every((r) => r.startsWith('1 João 4:')), refs.join(' | '));
    await context.close();
  });
});

describe('page turn', { skip }, () => {
  test('the leaf stays inside the reading column and its back shows no text', async () => {
    const { page, context } = await fresh({ pageTurn: true, mode: 'study' }, { width: 1440, height: 900, reducedMotion: 'no-preference' });
    await open(page, q({ ref: 'Romanos 8', v: 'livre' }));
    const sidebar = page.getByRole('complementary', { name: 'Biblioteca e versões' });
    const clip = await box(sidebar);
    await page.getByRole('button', { name: 'Próximo', exact: true }).click();
    await page.locator('.page-leaf').waitFor();
    // Past upright: the leaf would lie over the sidebar and show its back.
    await page.evaluate(() =>
      document.getAnimations().forEach((a) => {
        a.pause();
        a.currentTime = 600;
      }),
    );
    const during = await page.screenshot({ clip });
    assert.equal(await page.locator('.page-leaf .leaf-front').evaluate((el) => getComputedStyle(el).opacity), '0');
    await page.evaluate(() => document.getAnimations().forEach((a) => a.finish()));
    await page.locator('.page-leaf').waitFor({ state: 'detached' });
    const afterTurn = await page.screenshot({ clip });
    assert.ok(during.equals(afterTurn), 'the sidebar looked different while the page turned');
    await context.close();
  });
});

describe('axe-core', { skip }, () => {
  // Serious and critical violations of the page as it is now.
  async function axe(page) {
    await page.evaluate(AXE);
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations);
    return found
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }

  for (const [name, viewport, theme] of [
    ['wide, light', { width: 1440, height: 900 }, 'light'],
    ['wide, dark', { width: 1440, height: 900 }, 'dark'],
    ['narrow, light', { width: 390, height: 844 }, 'light'],
  ]) {
    test(`home and reader (${name}) with the actions bar and the palette open`, async () => {
      const { page, context } = await fresh({ theme, mode: 'study' }, viewport);
      await page.goto(desk.server.at());
      await page.locator('main h1').first().waitFor();
      assert.deepEqual(await axe(page), [], 'home');

      await open(page, q({ ref: 'Romanos 8', v: 'livre', p: 'web' }));
      await verseButton(page, 3).click();
      await bar(page).locator('.va-ref').waitFor();
      assert.deepEqual(await axe(page), [], 'reader with the actions bar');

      if (viewport.width >= 768) {
        await page.locator('.header').getByRole('combobox', { name: 'Buscar' }).fill('zzzqqq');
        await page.getByText('Nada encontrado para “zzzqqq”.').waitFor();
        assert.deepEqual(await axe(page), [], 'search box finding nothing');
        await page.keyboard.press('Escape');
      }

      await page.keyboard.press('Control+K');
      for (const text of ['tema', 'zzzqqq', 'z']) {
        await page.getByRole('combobox', { name: 'Comando' }).fill(text);
        await page.waitForTimeout(200);
        assert.deepEqual(await axe(page), [], `reader with the palette, "${text}" typed`);
      }
      await context.close();
    });
  }
});
