// The first slide deck of a visit, in a real browser against `kalamo serve` with the content
// packs: each run a fresh server and a fresh browser context (nothing of the page in any cache),
// the reader opened on Salmos 119 (176 verses), the slides summary shown, then one click on
// "Baixar apresentação (.pptx)" timed to the moment the page hands the file to the browser's
// download (the anchor's click). Prints each run and the median in milliseconds.
//
//   node bench/ui/first_deck.mjs [runs]   (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                          KALAMO_CONTENT_DIR, KALAMO_E2E_PACKS as for the e2e suite)
import fs from "node:fs";

import {
  contentPacks,
  dataDirWithPacks,
  launchBrowser,
  openPage,
  startServer,
} from "../../ui/e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 9);
const median = (xs) =>
  [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const packs = contentPacks();
if (!packs) {
  console.error("sem pasta de conteúdo ou kalamo-pack: nada a medir");
  process.exit(1);
}
const times = [];
for (let r = 0; r < runs; r++) {
  const browser = await launchBrowser();
  const dataDir = dataDirWithPacks(packs);
  const server = await startServer({ dataDir });
  const { page, context } = await openPage(browser, {
    width: 1440,
    height: 900,
  });
  try {
    await server.call("device.set", "kalamo.onboarding-done", "1");
    await page.addInitScript(() => {
      window.__saves = [];
      const original = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (this.download) window.__saves.push(performance.now());
        original.call(this);
      };
    });
    await page.goto(server.at("ref=Salmos%20119&v=livre"));
    const area = page.getByRole("region", { name: "Área de criação" });
    await area.getByText(/lâminas: capa/).waitFor();
    const button = await area
      .getByRole("button", { name: "Baixar apresentação (.pptx)" })
      .elementHandle();
    const ms = await page.evaluate(async (b) => {
      const start = performance.now();
      b.click();
      while (window.__saves.length === 0)
        await new Promise((r) => setTimeout(r, 1));
      return window.__saves[0] - start;
    }, button);
    times.push(ms);
    console.log(`run ${r + 1}: first deck ${ms.toFixed(0)} ms`);
  } finally {
    await context.close();
    await browser.close();
    await server.stop();
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}
console.log(
  `first_deck_click_to_saved  Salmos 119  n=${runs}  median=${median(times).toFixed(0)} ms`,
);
