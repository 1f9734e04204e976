// From the click to the saved file, in a real browser against `kalamo serve` with the content
// packs: the slide deck of Salmos 119 (176 verses) with 50 notes, and a portrait verse card of
// João 3:16. "Saved" is the moment the page hands the finished file to the browser's download
// (the anchor's click); the browser's own writing to disk is not the page's and is left out.
// The local build has no outline service, so the deck has no outline slides. Prints the median
// and the spread in milliseconds.
//
//   node bench/ui/create_files.mjs        (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                          KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e suite)
import fs from "node:fs";

import {
  contentPacks,
  dataDirWithPacks,
  launchBrowser,
  openPage,
  startServer,
} from "../../ui/e2e/harness.mjs";

const RUNS = 15;
const packs = contentPacks();
if (!packs) {
  console.error("sem pasta de conteúdo ou kalamo-pack: nada a medir");
  process.exit(1);
}
const dataDir = dataDirWithPacks(packs);
const server = await startServer({ dataDir });
const browser = await launchBrowser();

function report(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = (sorted[(RUNS - 1) >> 1] + sorted[RUNS >> 1]) / 2;
  console.log(
    `${name}  n=${RUNS}  median=${median.toFixed(1)} ms  min=${sorted[0].toFixed(1)} ms  max=${sorted[RUNS - 1].toFixed(1)} ms`,
  );
}

// Times RUNS clicks on the button to the download the page starts.
async function time(page, button) {
  await page.evaluate(() => {
    const original = HTMLAnchorElement.prototype.click;
    window.__saves = [];
    HTMLAnchorElement.prototype.click = function () {
      if (this.download) window.__saves.push(performance.now());
      original.call(this);
    };
  });
  const handle = await button.elementHandle();
  return page.evaluate(
    async ({ b, runs }) => {
      const out = [];
      for (let i = 0; i < runs; i++) {
        while (b.disabled) await new Promise((r) => setTimeout(r, 5));
        const before = window.__saves.length;
        const start = performance.now();
        b.click();
        while (window.__saves.length === before)
          await new Promise((r) => setTimeout(r, 1));
        out.push(window.__saves[before] - start);
      }
      return out;
    },
    { b: handle, runs: RUNS },
  );
}

try {
  await server.call("device.set", "kalamo.onboarding-done", "1");
  await server.call(
    "device.set",
    "kalamo.reading-prefs",
    JSON.stringify({ pageTurn: false }),
  );
  for (let v = 1; v <= 50; v++)
    await server.call("createNote", {
      book: 19,
      chapter: 119,
      verseStart: v,
      verseEnd: v,
      kind: "note",
      body: `# Nota ${v}\ncorpo`,
    });

  const { page, context } = await openPage(browser, {
    width: 1440,
    height: 900,
  });
  await page.goto(server.at("ref=Salmos%20119&v=livre"));
  const area = page.getByRole("region", { name: "Área de criação" });
  await area.getByRole("tab", { name: "Slides" }).click();
  await area.getByText(/de tópicos e encerramento/).waitFor();
  report(
    "deck_click_to_saved  Salmos 119 + 50 notes",
    await time(
      page,
      area.getByRole("button", { name: "Baixar apresentação (.pptx)" }),
    ),
  );

  await page.goto(server.at("ref=Jo%C3%A3o%203&v=livre"));
  await area.getByRole("tab", { name: "Imagem" }).click();
  await area.getByLabel("Até o versículo").selectOption("16");
  await area.getByLabel("Do versículo").selectOption("16");
  await area.getByRole("img", { name: "Cartão de João 3:16" }).waitFor();
  report(
    "card_click_to_saved  João 3:16 portrait",
    await time(page, area.getByRole("button", { name: "Baixar PNG" })),
  );
  await context.close();
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
