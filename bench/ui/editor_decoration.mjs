// The note editor's live display after one keystroke: a note of 5,000 words with 200 links
// (headings, lists, bold, italic, highlights, web links, quotes and embeds spread through it),
// the caret in the middle and in view, one character typed per frame in the real Chromium.
// Each sample is the time CodeMirror takes to apply the change, rebuild the decorations of the
// lines in view and update its DOM; the decoration build alone is timed beside it. Prints the
// median and the spread of 300 keystrokes per run, then the median of the runs.
//
//   KALAMO_BIN=build/tools/kalamo/kalamo node bench/ui/editor_decoration.mjs [runs]
import { buildEditorPage } from '../../ui/e2e/editor/build.mjs';
import { launchBrowser, openPage, startServer } from '../../ui/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const KEYSTROKES = 300;

function note() {
  const lines = [];
  let words = 0;
  let links = 0;
  for (let i = 0; words < 5000; i++) {
    const kinds = [
      `## Parte ${i}`,
      `- item com **negrito** e LINK sobre a fé que vence o mundo`,
      `1. passo com *itálico* e LINK e ==destaque== no texto`,
      `Parágrafo ${i} com LINK, um [site](https://exemplo.org/${i}) e <u>sublinhado</u> de novo aqui.`,
      `> citação com LINK de um texto antigo e bom`,
    ];
    let line = i % 25 === 24 ? `![[Salmos ${1 + (i % 150)}]]` : kinds[i % kinds.length];
    // Links go into the lines that have room for one until there are 200.
    line = line.replace('LINK', () => (links++ < 200 ? `[[${i % 2 ? 'Romanos 8:' + (1 + (i % 39)) : 'Graça ' + i}]]` : 'a palavra'));
    lines.push(line);
    words += line.split(/\s+/).length;
  }
  return lines.join('\n');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const body = note();
const pageDir = buildEditorPage();
const server = await startServer({ assets: pageDir });
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, { width: 1280, height: 900 });
  await page.goto(server.at('bench=1'));
  await page.locator('.cm-content').waitFor();
  await page.evaluate((b) => window.setNoteBody(b), body);
  await page.waitForFunction((n) => window.noteValue().length === n, body.length);
  console.log(`nota: ${body.split(/\s+/).length} palavras, ${(body.match(/\[\[/g) ?? []).length} links, ${body.length} caracteres`);
  const runMedians = [];
  const decorationMedians = [];
  for (let r = 0; r < runs; r++) {
    const samples = await page.evaluate(
      async ({ n, at }) => {
        document.querySelector('.cm-content').focus();
        window.keystroke(at); // brings the caret into view before timing
        await new Promise((resolve) => setTimeout(resolve, 100));
        const out = [];
        for (let i = 1; i <= n; i++) {
          out.push(window.keystroke(at + i));
          await new Promise((resolve) => requestAnimationFrame(() => resolve()));
        }
        return out;
      },
      { n: KEYSTROKES, at: Math.floor(body.length / 2) + r * (KEYSTROKES + 1) },
    );
    const times = samples.map((s) => s.keystroke).sort((a, b) => a - b);
    runMedians.push(median(times));
    decorationMedians.push(median(samples.map((s) => s.decorations)));
    console.log(
      `run ${r + 1}: tecla ${median(times).toFixed(2)} ms (p10 ${times[30].toFixed(2)}, p90 ${times[270].toFixed(2)}); ` +
        `decorações ${median(samples.map((s) => s.decorations)).toFixed(2)} ms`,
    );
  }
  console.log(
    `mediana das ${runs} rodadas: tecla ${median(runMedians).toFixed(2)} ms, decorações ${median(decorationMedians).toFixed(2)} ms`,
  );
} finally {
  await browser.close();
  await server.stop();
}
