// The reader's "Comentário" column following a chapter turn, in a real browser against
// `kalamo serve` with the Bíblia Livre and the Treasury of David imported from the Debian SWORD
// module: Salmos 1 onwards, 31 right-arrow presses, each timed from the key to the frame after
// the one where the column shows the new chapter's entries (and, beside it, to the new title, as
// next_chapter.mjs measures without the column). Prints the medians and the spread in
// milliseconds.
//
//   node bench/ui/commentary_column.mjs   (KALAMO_BIN, KALAMO_UI_DIST, KALAMO_PACK_BIN,
//                                          KALAMO_CONTENT_DIR as for the e2e suite)
import fs from "node:fs";
import path from "node:path";

import {
  dataDirWith,
  defaultPacks,
  launchBrowser,
  openPage,
  startServer,
} from "../../ui/e2e/day_harness.mjs";

const CHANGES = 31;
const cache = defaultPacks();
if (!cache || !fs.existsSync(path.join(cache, "tdavid.db"))) {
  console.error(
    "sem o pacote tdavid (sword-comm-tdavid) ou sem kalamo-pack: nada a medir",
  );
  process.exit(1);
}
const dataDir = dataDirWith((id) => ["livre", "tdavid"].includes(id));
const server = await startServer({ dataDir });
const browser = await launchBrowser();

const stats = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const median = (sorted[(CHANGES - 1) >> 1] + sorted[CHANGES >> 1]) / 2;
  return `median=${median.toFixed(1)} ms  min=${sorted[0].toFixed(1)} ms  max=${sorted[CHANGES - 1].toFixed(1)} ms`;
};

try {
  await server.call("device.set", "kalamo.onboarding-done", "1");
  await server.call(
    "device.set",
    "kalamo.reading-prefs",
    JSON.stringify({ pageTurn: false, mode: "study" }),
  );
  await server.call("device.set", "kalamo.commentary-column", "tdavid");
  const { page, context } = await openPage(browser, {
    width: 1440,
    height: 900,
  });
  await page.goto(server.at("ref=Salmos%201&v=livre"));
  await page.locator(".cm-column .cm-entry").first().waitFor();
  const { title, column } = await page.evaluate(async (n) => {
    const title = [];
    const column = [];
    const heading = () => document.querySelector("main h1")?.textContent;
    const shows = (chapter) =>
      [...document.querySelectorAll(".cm-column .cm-place")].some((p) =>
        p.textContent.startsWith(`Salmos ${chapter}`),
      );
    for (let i = 0; i < n; i++) {
      const before = heading();
      const next = i + 2;
      const start = performance.now();
      window.dispatchEvent(
        new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }),
      );
      await new Promise((resolve) => {
        let titled = false;
        const check = () => {
          if (!titled && heading() !== before) {
            titled = true;
            requestAnimationFrame(() => title.push(performance.now() - start));
          }
          if (titled && shows(next))
            requestAnimationFrame(() =>
              setTimeout(() => resolve(column.push(performance.now() - start))),
            );
          else requestAnimationFrame(check);
        };
        check();
      });
    }
    return { title, column };
  }, CHANGES);
  await context.close();
  console.log(
    `next_chapter_title   with column  n=${CHANGES}  ${stats(title)}`,
  );
  console.log(
    `next_chapter_column  with column  n=${CHANGES}  ${stats(column)}`,
  );
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
