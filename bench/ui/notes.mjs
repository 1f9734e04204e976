// The notes screens in a real browser against `kalamo serve` with the content packs:
//   1. a chapter with 50 notes: the right-arrow key to the painted cards (11 chapters of Romanos
//      with 50 notes each, 10 chapter changes, page turn off);
//   2. the note map of 300 notes citing passages and topics: "Mapa" pressed to the drawn map
//      (5 openings);
//   3. the notes page with 10,000 notes: the page opened from inside the program to the first
//      rows painted (5 openings), then each keystroke typed in "Buscar nas notas" to the next
//      painted frame.
// Prints the median and the spread in milliseconds for each.
//
//   node bench/ui/notes.mjs        (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                   KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e suite)
//
// KALAMO_CPU_SLOWDOWN=4 measures the chapter with 50 notes alone, with the page's CPU throttled
// four times, as on a slower machine. KALAMO_NOTES_PAGE_NOTES=100000 measures the notes page alone
// with that many notes.
import crypto from 'node:crypto';
import fs from 'node:fs';

import { contentPacks, dataDirWithPacks, launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const packs = contentPacks();
if (!packs) {
  console.error('sem pasta de conteúdo ou kalamo-pack: nada a medir');
  process.exit(1);
}
const browser = await launchBrowser();
const SLOWDOWN = Number(process.env.KALAMO_CPU_SLOWDOWN ?? 1);
const slowed = async (context, page) => {
  if (SLOWDOWN > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
};

function report(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const n = sorted.length;
  const median = (sorted[(n - 1) >> 1] + sorted[n >> 1]) / 2;
  console.log(`${name}  n=${n}  median=${median.toFixed(1)} ms  min=${sorted[0].toFixed(1)} ms  max=${sorted[n - 1].toFixed(1)} ms`);
}

const TOPICS = ['Graça', 'Fé', 'Esperança', 'Amor', 'Justificação', 'Santificação', 'Oração', 'Lei', 'Espírito', 'Igreja'];
const ROMANS_CHAPTERS = [0, 32, 29, 31, 25, 21, 23, 25, 39, 33, 21, 36, 21, 14, 23, 33, 27];

// A sync file holding `notes` notes, most recent last.
function syncFile(notes) {
  const now = Date.now() - notes.length * 1000;
  return {
    format: 'kalamo-sync',
    version: 1,
    exportedAt: Date.now(),
    notes: notes.map((n, i) => ({
      id: crypto.randomUUID(),
      kind: 'note',
      eventDate: null,
      source: null,
      verseEnd: n.verseStart,
      createdAt: now + i * 1000,
      updatedAt: now + i * 1000,
      deletedAt: null,
      ...n,
    })),
    marks: [],
    textMarks: [],
    inks: [],
    plans: [],
    planDays: [],
    prefs: [],
    attachments: [],
  };
}

const body = (i) =>
  `## Nota ${i} sobre **${TOPICS[i % 10]}**\n\n- ponto um\n- ponto dois com [[Romanos ${(i % 16) + 1}:${(i % 14) + 1}]]\n\nLigada a [[${TOPICS[(i * 7) % 10]}]] e a [[${TOPICS[(i * 3) % 10]}]].`;

async function withServer(notes, work) {
  const dataDir = dataDirWithPacks(packs);
  const server = await startServer({ dataDir });
  try {
    const rpc = async (method, ...args) => {
      const reply = await server.call(method, ...args);
      if (!reply.ok) throw new Error(`${method}: ${reply.error}`);
      return reply.value;
    };
    await rpc('importSync', syncFile(notes));
    await rpc('device.set', 'kalamo.onboarding-done', '1');
    await rpc('device.set', 'kalamo.reading-prefs', JSON.stringify({ pageTurn: false, mode: 'study' }));
    await work(server);
  } finally {
    await server.stop();
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

// 1. Chapters with 50 notes each. Cards below the panel's fold may be drawn after the first paint
// (they stand empty and busy until then): the first figure waits for every card in view to show
// its rendered body, the second for all fifty.
async function chapterCards() {
  const notes = [];
  for (let chapter = 2; chapter <= 12; chapter++)
    for (let i = 0; i < 50; i++) notes.push({ book: 45, chapter, verseStart: (i % ROMANS_CHAPTERS[chapter]) + 1, body: body(i) });
  await withServer(notes, async (server) => {
    const { page, context } = await openPage(browser, { width: 1440, height: 900 });
    await slowed(context, page);
    await page.goto(server.at('ref=Romanos%202&v=livre'));
    await page.locator('article.note-card').nth(49).waitFor();
    const [painted, drawn] = await page.evaluate(async (n) => {
      const out = [[], []];
      const heading = () => document.querySelector('main h1')?.textContent;
      const cards = () => [...document.querySelectorAll('article.note-card')];
      const busy = (card) => card.matches('[aria-busy="true"]') || card.querySelector('[aria-busy="true"]') !== null;
      const inView = (card) => {
        const r = card.getBoundingClientRect();
        const box = card.closest('.desk-aside')?.getBoundingClientRect();
        return r.bottom > Math.max(0, box?.top ?? 0) && r.top < Math.min(innerHeight, box?.bottom ?? innerHeight);
      };
      const until = (done) =>
        new Promise((resolve) => {
          const check = () => (done() ? requestAnimationFrame(() => setTimeout(resolve)) : requestAnimationFrame(check));
          check();
        });
      for (let i = 0; i < n; i++) {
        const before = heading();
        const start = performance.now();
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
        await until(() => {
          const all = cards();
          return heading() !== before && all.length === 50 && !all.filter(inView).some(busy);
        });
        out[0].push(performance.now() - start);
        await until(() => !cards().some(busy));
        out[1].push(performance.now() - start);
      }
      return out;
    }, 10);
    await context.close();
    report('notes_chapter_cards_painted  50 notes', painted);
    report('notes_chapter_all_cards_drawn  50 notes', drawn);
  });
}

// 2. The note map of 300 notes.
async function noteMap() {
  const notes = Array.from({ length: 300 }, (_, i) => {
    const chapter = (i % 16) + 1;
    return { book: 45, chapter, verseStart: (i % ROMANS_CHAPTERS[chapter]) + 1, body: body(i) };
  });
  await withServer(notes, async (server) => {
    const { page, context } = await openPage(browser, { width: 1440, height: 900 });
    await page.goto(server.at('ref=Romanos%201&v=livre'));
    await page.locator('.verses').first().waitFor();
    const times = [];
    let nodes = 0;
    for (let i = 0; i < 5; i++) {
      const [elapsed, count] = await page.evaluate(async () => {
        const start = performance.now();
        document.querySelector('button[title="Mapa das notas: notas, passagens e temas ligados"]').click();
        await new Promise((resolve) => {
          const check = () => (document.querySelector('.note-map svg circle') ? requestAnimationFrame(() => setTimeout(resolve)) : requestAnimationFrame(check));
          check();
        });
        return [performance.now() - start, document.querySelectorAll('.note-map svg circle').length];
      });
      times.push(elapsed);
      nodes = count;
      await page.keyboard.press('Escape');
      await page.locator('.note-map').waitFor({ state: 'detached' });
    }
    await context.close();
    report(`note_map_drawn  300 notes, ${nodes} nodes`, times);
  });
}

// 3. The notes page with 10,000 notes (or KALAMO_NOTES_PAGE_NOTES).
const PAGE_NOTES = Number(process.env.KALAMO_NOTES_PAGE_NOTES ?? 10000);
async function notesPage() {
  const notes = Array.from({ length: PAGE_NOTES }, (_, i) => {
    const book = (i % 27) + 40;
    return { book, chapter: 1, verseStart: 1, body: body(i) };
  });
  await withServer(notes, async (server) => {
    const { page, context } = await openPage(browser, { width: 1280, height: 900 });
    await page.goto(server.at('ref=Romanos%201&v=livre'));
    await page.locator('.verses').first().waitFor();
    const open = [];
    for (let i = 0; i < 5; i++) {
      open.push(
        await page.evaluate(async () => {
          const start = performance.now();
          history.pushState(null, '', `/?tab=notas&${location.search.match(/token=[0-9a-f]+/)[0]}`);
          window.dispatchEvent(new PopStateEvent('popstate'));
          await new Promise((resolve) => {
            const check = () => (document.querySelector('.note-row') ? requestAnimationFrame(() => setTimeout(resolve)) : requestAnimationFrame(check));
            check();
          });
          return performance.now() - start;
        }),
      );
      await page.goBack();
      await page.locator('.verses').first().waitFor();
    }
    report(`notes_page_first_rows  ${PAGE_NOTES} notes`, open);

    await page.goto(server.at('tab=notas'));
    await page.locator('.note-row').first().waitFor();
    const keys = await page.evaluate(async (text) => {
      const input = document.querySelector('input[aria-label="Buscar nas notas"]');
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const out = [];
      for (const ch of text) {
        const start = performance.now();
        setValue.call(input, input.value + ch);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
        out.push(performance.now() - start);
      }
      return out;
    }, 'romanos graça ponto');
    await context.close();
    report(`notes_page_keystroke  ${PAGE_NOTES} notes`, keys);
  });
}

try {
  if (process.env.KALAMO_NOTES_PAGE_NOTES) await notesPage();
  else await chapterCards();
  if (SLOWDOWN === 1 && !process.env.KALAMO_NOTES_PAGE_NOTES) {
    await noteMap();
    await notesPage();
  }
} finally {
  await browser.close();
}
