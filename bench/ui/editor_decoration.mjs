// The note editor's live display after one keystroke: a note of 5,000 words with 200 links
// (bold, italic, headings, lists, links and embeds spread through it), the caret in the middle,
// one character typed at a time in the real Chromium. Each sample is the time CodeMirror takes
// to apply the change, rebuild the decorations of the lines in view and update its DOM.
// Prints the median and the spread of 300 keystrokes per run.
//
//   KALAMO_BIN=build/tools/kalamo/kalamo node bench/ui/editor_decoration.mjs [runs]
import { buildEditorPage } from "../../ui/e2e/editor/build.mjs";
import { launchBrowser, openPage, startServer } from "../../ui/e2e/harness.mjs";

const runs = Number(process.argv[2] ?? 5);
const KEYSTROKES = 300;

// 5,000 words, 200 of them inside [[links]].
function note() {
  const lines = [];
  let words = 0;
  for (let i = 0; words < 5000; i++) {
    const link = `[[${i % 2 ? "Romanos 8:" + (1 + (i % 39)) : "Graça " + i}]]`;
    const kinds = [
      `## Parte ${i}`,
      `- item com **negrito** e ${link} sobre a fé que vence o mundo`,
      `1. passo com *itálico* e ${link} e ==destaque== no texto`,
      `Parágrafo ${i} com ${link}, um [site](https://exemplo.org/${i}) e <u>sublinhado</u> de novo aqui.`,
      `> citação ${link} de um texto antigo e bom`,
    ];
    const line =
      i % 25 === 24 ? `![[Salmos ${1 + (i % 150)}]]` : kinds[i % kinds.length];
    lines.push(line);
    words += line.split(/\s+/).length;
  }
  return lines.join("\n");
}

const body = note();
const pageDir = buildEditorPage();
const server = await startServer({ assets: pageDir });
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, { width: 1280, height: 900 });
  await page.goto(server.at("bench=1"));
  await page.locator(".cm-content").waitFor();
  await page.evaluate((b) => window.setNoteBody(b), body);
  await page.waitForFunction(
    (n) => window.noteValue().length === n,
    body.length,
  );
  console.log(
    `nota: ${body.split(/\s+/).length} palavras, ${(body.match(/\[\[/g) ?? []).length} links, ${body.length} caracteres`,
  );
  const medians = [];
  for (let r = 0; r < runs; r++) {
    const times = await page.evaluate(
      async ({ n, at }) => {
        document.querySelector(".cm-content").focus();
        const out = [];
        for (let i = 0; i < n; i++) {
          out.push(window.keystroke(at + i));
          // Let the page settle as it would between real keystrokes.
          await new Promise((resolve) =>
            requestAnimationFrame(() => resolve()),
          );
        }
        return out;
      },
      { n: KEYSTROKES, at: Math.floor(body.length / 2) },
    );
    times.sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    medians.push(median);
    console.log(
      `run ${r + 1}: mediana ${median.toFixed(3)} ms (p10 ${times[30].toFixed(3)}, p90 ${times[270].toFixed(3)})`,
    );
  }
  medians.sort((a, b) => a - b);
  console.log(
    `mediana das ${runs} rodadas: ${medians[Math.floor(runs / 2)].toFixed(3)} ms por tecla`,
  );
} finally {
  await browser.close();
  await server.stop();
}
