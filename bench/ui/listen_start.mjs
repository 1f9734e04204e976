// Browser mode: from pressing "Ouvir" above Salmos 23 to the start of the first utterance in
// Chromium's speechSynthesis (speech-dispatcher and espeak-ng into a PulseAudio null sink), in
// the real page against `kalamo serve`. Each run opens the chapter afresh; prints each run and the
// median. Then the very first "Ouvir" of a browser (a new one each time, whose voice list loads
// as the page opens): pressed as soon as the button shows, and pressed 1.5 s after the chapter
// shows (a reader's first glance), with their medians; each also splits into the page's share
// (press to the browser's speak()) and the browser's (speak() to the start).
// With KALAMO_DESKTOP set to kalamo-desktop, the same first "Ouvir" in the desktop program: a new
// program each time (offscreen, its DevTools port open), its speech thread over the same
// speech-dispatcher, the start being the first `kalamo:speech` start event.
// Usage: KALAMO_BIN=build/tools/kalamo/kalamo KALAMO_UI_DIST=build/ui/dist \
//        KALAMO_PACK_BIN=build/tools/pack/kalamo-pack [KALAMO_DESKTOP=build/src/app/kalamo-desktop] \
//        node --experimental-websocket bench/ui/listen_start.mjs [runs]
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

import {
  KALAMO,
  contentDesk,
  contentPacks,
  dataDirWithPacks,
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

const packs = contentPacks();
const desk = await contentDesk(packs, { browserArgs: SPEECH_ARGS });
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
        window.__spoke = performance.now();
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
  const ms = await page.evaluate(async () => {
    const started = await window.__started;
    return {
      total: started - window.__pressed,
      page: window.__spoke - window.__pressed,
    };
  });
  await page.getByRole("button", { name: "Parar", exact: true }).click();
  return ms;
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A new desktop program on Salmos 23: waits `glance` ms after its "Ouvir" shows, presses it and
// answers the time to the start of the first utterance.
async function desktopFirstUtterance(bin, glance) {
  const dataDir = dataDirWithPacks(packs);
  for (const [key, value] of [
    ["kalamo.onboarding-done", "1"],
    ["kalamo.reading-prefs", JSON.stringify({ pageTurn: false, mode: "study" })],
  ])
    spawnSync(KALAMO, [
      "--data-dir",
      dataDir,
      "call",
      "device.set",
      JSON.stringify([key, value]),
    ]);
  const port = await freePort();
  const child = spawn(bin, ["--data-dir", dataDir], {
    env: {
      ...process.env,
      QT_QPA_PLATFORM: "offscreen",
      QTWEBENGINE_REMOTE_DEBUGGING: String(port),
      KALAMO_SYNC_SERVER: "http://127.0.0.1:9",
    },
    stdio: "ignore",
  });
  let ws = null;
  try {
    let target = null;
    for (let i = 0; i < 300 && !target; i++) {
      await new Promise((r) => setTimeout(r, 50));
      try {
        const list = await (
          await fetch(`http://127.0.0.1:${port}/json`)
        ).json();
        target = list.find(
          (t) => t.type === "page" && t.url.startsWith("app://"),
        );
      } catch {
        // not listening yet
      }
    }
    if (!target) throw new Error("kalamo-desktop did not open its DevTools port");
    ws = new WebSocket(target.webSocketDebuggerUrl);
    await new Promise((resolve, reject) => {
      ws.addEventListener("open", resolve);
      ws.addEventListener("error", reject);
    });
    let nextId = 0;
    const waiting = new Map();
    ws.addEventListener("message", (e) => {
      const m = JSON.parse(e.data);
      waiting.get(m.id)?.(m);
      waiting.delete(m.id);
    });
    const evaluate = async (expression) => {
      const m = await new Promise((resolve) => {
        const id = ++nextId;
        waiting.set(id, resolve);
        ws.send(
          JSON.stringify({
            id,
            method: "Runtime.evaluate",
            params: { expression, awaitPromise: true, returnByValue: true },
          }),
        );
      });
      return m.result?.result?.value;
    };
    const until = async (expression) => {
      for (let i = 0; i < 600; i++) {
        if (await evaluate(expression)) return;
        await new Promise((r) => setTimeout(r, 20));
      }
      throw new Error(`desktop page: ${expression} never held`);
    };
    const button = `[...document.querySelectorAll("button.listen-play")].find((b) => b.textContent.trim() === "Ouvir" && !b.disabled)`;
    await until("!!(window.kalamo && document.querySelector('main h1'))");
    await evaluate(`history.pushState(null, "", "/?ref=Salmos+23&v=livre");
      dispatchEvent(new PopStateEvent("popstate")); true`);
    await until(`!!${button}`);
    if (glance) await new Promise((r) => setTimeout(r, glance));
    return await evaluate(`new Promise((resolve) => {
      let pressed = 0;
      addEventListener("kalamo:speech", (e) => {
        if (e.detail.type === "start") resolve(performance.now() - pressed);
      });
      pressed = performance.now();
      ${button}.click();
    })`);
  } finally {
    ws?.close();
    child.kill();
    await new Promise((r) => child.once("exit", r));
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

try {
  const times = [];
  const { page } = await desk.fresh({ mode: "study" });
  for (let r = 0; r <= runs; r++) {
    const { total } = await firstUtterance(page, 0);
    console.log(
      `${r === 0 ? "first (voice list loading)" : `run ${r}`}: ${total.toFixed(1)} ms`,
    );
    if (r > 0) times.push(total);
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
    const totals = first.map((t) => t.total);
    console.log(
      `a new browser's first "Ouvir", pressed ${glance} ms after it shows: ${totals.map((t) => t.toFixed(0)).join(", ")} ms; median ${median(totals).toFixed(1)} ms (the page's share ${median(first.map((t) => t.page)).toFixed(1)} ms)`,
    );
  }
  const bin = process.env.KALAMO_DESKTOP;
  if (bin)
    for (const glance of [0, 1500]) {
      const first = [];
      for (let r = 0; r < Math.min(runs, 5); r++)
        first.push(await desktopFirstUtterance(bin, glance));
      console.log(
        `a new desktop program's first "Ouvir", pressed ${glance} ms after it shows: ${first.map((t) => t.toFixed(0)).join(", ")} ms; median ${median(first).toFixed(1)} ms`,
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
  // speech-dispatcher may still be writing there as it stops
  fs.rmSync(run, {
    recursive: true,
    force: true,
    maxRetries: 20,
    retryDelay: 100,
  });
}
