// Browser mode: from pressing "Ouvir" above Salmos 23 to the start of the first utterance in
// Chromium's speechSynthesis (speech-dispatcher and espeak-ng into a PulseAudio null sink), in
// the real page against `kalamo serve`. Each run opens the chapter afresh; prints each run and the
// median. Then the very first "Ouvir" of a browser (a new one each time, whose voice list loads
// as the page opens): pressed as soon as the button shows, and pressed 1.5 s after the chapter
// shows (a reader's first glance), with their medians.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo KALAMO_UI_DIST=build/ui/dist \
//        KALAMO_PACK_BIN=build/tools/pack/kalamo-pack node bench/ui/listen_start.mjs [runs]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {
  contentDesk,
  contentPacks,
  launchBrowser,
  openPage,
} from "../../ui/e2e/harness.mjs";
import { SPEECH_ARGS } from "../../ui/e2e/speech.mjs";

const runs = Number(process.argv[2] ?? 9);
const run = fs.mkdtempSync(path.join(os.tmpdir(), "kalamo-speech-"));
process.env.XDG_RUNTIME_DIR = run;
spawnSync(
  "pulseaudio",
  [
    "-n",
    "--load=module-null-sink",
    "--load=module-native-protocol-unix",
    "--exit-idle-time=-1",
    "--daemonize=yes",
  ],
  {
    stdio: "ignore",
  },
);
spawnSync(
  "speech-dispatcher",
  ["-d", "-t", "0", "-P", path.join(run, "speechd.pid")],
  { stdio: "ignore" },
);

const desk = await contentDesk(contentPacks(), { browserArgs: SPEECH_ARGS });
const median = (list) =>
  [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// Opens Salmos 23, waits `glance` ms after its "Ouvir" shows, presses it and answers the time to
// the first utterance's start.
async function firstUtterance(page, glance) {
  await page.goto(desk.server.at("ref=Salmos+23&v=livre"));
  const listen = page.getByRole("button", { name: "Ouvir", exact: true });
  await listen.waitFor();
  await page.evaluate(() => {
    window.__started = new Promise((resolve) => {
      const speak = speechSynthesis.speak.bind(speechSynthesis);
      speechSynthesis.speak = (u) => {
        u.addEventListener("start", () => resolve(performance.now()), {
          once: true,
        });
        speak(u);
      };
    });
    document.addEventListener(
      "click",
      () => (window.__pressed = performance.now()),
      { capture: true, once: true },
    );
  });
  if (glance) await page.waitForTimeout(glance);
  await listen.click();
  const ms = await page.evaluate(
    async () => (await window.__started) - window.__pressed,
  );
  await page.getByRole("button", { name: "Parar", exact: true }).click();
  return ms;
}

try {
  const times = [];
  const { page } = await desk.fresh({ mode: "study" });
  for (let r = 0; r <= runs; r++) {
    const ms = await firstUtterance(page, 0);
    console.log(
      `${r === 0 ? "first (voice list loading)" : `run ${r}`}: ${ms.toFixed(1)} ms`,
    );
    if (r > 0) times.push(ms);
  }
  console.log(
    `press "Ouvir" to utterance start, median of ${runs}: ${median(times).toFixed(1)} ms`,
  );
  for (const glance of [0, 1500]) {
    const first = [];
    for (let r = 0; r < Math.min(runs, 5); r++) {
      const browser = await launchBrowser({ args: SPEECH_ARGS });
      try {
        await desk.fresh({ mode: "study" });
        const { page: fresh } = await openPage(browser);
        first.push(await firstUtterance(fresh, glance));
      } finally {
        await browser.close();
      }
    }
    console.log(
      `a new browser's first "Ouvir", pressed ${glance} ms after it shows: ${first.map((t) => t.toFixed(0)).join(", ")} ms; median ${median(first).toFixed(1)} ms`,
    );
  }
} finally {
  await desk.stop();
  for (const file of [
    path.join(run, "speechd.pid"),
    path.join(run, "pulse", "pid"),
  ])
    try {
      process.kill(Number(fs.readFileSync(file, "utf8").trim()), "SIGTERM");
    } catch {
      // not running
    }
  fs.rmSync(run, { recursive: true, force: true });
}
