// Ink anchored on words redrawn after a resize, in a real browser against `kalamo serve` over the
// livre pack: Romanos 15 carries 200 anchored strokes (pen lines of 12 points under three words
// each, spread over its verses); the window alternates between 760 and 600 px wide, which
// reflows the text, 30 times. For each resize: the time from the window's resize event to the
// last change of the ink layer (every verse box and anchored range measured again and the strokes
// placed and drawn). Then the same with the anchors taken out of the strokes (drawn from their
// verse boxes, as older strokes are). Prints the median and spread in milliseconds.
//
//   node bench/ui/ink_redraw.mjs   (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                   KALAMO_CONTENT_DIR, KALAMO_E2E_ALL_PACKS as for the e2e suite)
import fs from "node:fs";

import {
  dataDirWith,
  defaultPacks,
  launchBrowser,
  openPage,
  startServer,
} from "../../ui/e2e/day_harness.mjs";

if (!defaultPacks()) {
  console.error("sem pasta de conteúdo ou kalamo-pack: nada a medir");
  process.exit(1);
}
const STROKES = 200;
const RESIZES = 30;
const dataDir = dataDirWith((id) => id === "livre");
const server = await startServer({ dataDir });
const browser = await launchBrowser();
const rpc = (method, ...args) => server.value(method, ...args);

function report(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const n = sorted.length;
  const median = (sorted[(n - 1) >> 1] + sorted[n >> 1]) / 2;
  console.log(
    `${name}  n=${n}  median=${median.toFixed(2)} ms  min=${sorted[0].toFixed(2)} ms  max=${sorted[n - 1].toFixed(2)} ms`,
  );
}

async function measure(kind) {
  const { page, context } = await openPage(browser, {
    width: 760,
    height: 900,
  });
  await page.goto(server.at("ref=Romanos%2015&v=livre"));
  await page.waitForFunction(
    (n) => document.querySelectorAll("svg.ink-layer [data-ink]").length === n,
    STROKES,
  );
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(() => {
    const w = window;
    w.__resized = [];
    w.__changed = 0;
    window.addEventListener(
      "resize",
      () => w.__resized.push(performance.now()),
      { capture: true },
    );
    new MutationObserver(() => (w.__changed = performance.now())).observe(
      document.querySelector(".ink-surface"),
      {
        subtree: true,
        attributes: true,
        childList: true,
      },
    );
  });
  const toInk = [];
  for (let i = 0; i < RESIZES; i++) {
    await page.setViewportSize({ width: i % 2 ? 760 : 600, height: 900 });
    const ink = await page.evaluate(
      () =>
        new Promise((resolve) => {
          // Settled: two frames without a change of the ink layer.
          const w = window;
          let frames = 0;
          let seen = w.__changed;
          const tick = () => {
            if (w.__changed !== seen) {
              seen = w.__changed;
              frames = 0;
            }
            if (++frames >= 3) {
              const start = w.__resized[w.__resized.length - 1];
              resolve(w.__changed - start);
            } else requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        }),
    );
    toInk.push(ink);
  }
  const drawn = await page.evaluate(
    () => document.querySelectorAll("svg.ink-layer [data-ink]").length,
  );
  report(`${kind}: ${drawn} strokes, resize → ink redrawn`, toInk);
  await context.close();
}

try {
  await rpc("device.set", "kalamo.onboarding-done", "1");
  await rpc(
    "device.set",
    "kalamo.reading-prefs",
    JSON.stringify({ pageTurn: false, mode: "study" }),
  );
  const passage = await rpc("getPassage", {
    ref: "Romanos 15",
    version: "livre",
    parallel: [],
  });
  const rows = passage.rows.filter((r) => r.texts.livre);
  for (let i = 0; i < STROKES; i++) {
    const row = rows[i % rows.length];
    const text = row.texts.livre;
    const words = [...text.matchAll(/\S+/g)];
    const first =
      words[Math.floor(i / rows.length) % Math.max(1, words.length - 2)];
    const last = words[Math.min(words.length - 1, words.indexOf(first) + 2)];
    const s = first.index;
    const e = last.index + last[0].length;
    const w = (e - s) * 50;
    const pts = Array.from({ length: 12 }, (_, k) => [
      Math.round((w * k) / 11),
      105 + (k % 3),
      50,
    ]);
    const data = {
      pts: pts.map((_, k) => [100 + k * 40, 500, 50]),
      anchor: { t: "livre", p: [{ s, e, q: text.slice(s, e), w, pts }] },
    };
    await rpc("setInk", {
      book: 45,
      chapter: 15,
      verse: row.verse,
      kind: "pen",
      color: "#2C7FB8",
      width: 2.6,
      data: JSON.stringify(data),
    });
  }

  // The same strokes with and then without their anchors (drawn from the verse boxes).
  for (const kind of ["anchored", "box-only"]) {
    if (kind === "box-only")
      for (const stroke of (await rpc("exportSync")).inks.filter(
        (x) => x.deletedAt === null,
      )) {
        const { pts } = JSON.parse(stroke.data);
        const { id, book, chapter, verse, kind: k, color, width } = stroke;
        await rpc("setInk", {
          id,
          book,
          chapter,
          verse,
          kind: k,
          color,
          width,
          data: JSON.stringify({ pts }),
        });
      }
    await measure(kind);
  }
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
