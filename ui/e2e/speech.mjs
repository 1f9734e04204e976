// Real speech for browser tests without a sound card: a PulseAudio null sink and
// speech-dispatcher (espeak-ng) in a private runtime folder, which Chromium reaches with
// --enable-speech-dispatcher. Started before the file's first test and stopped after its last.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

export const SPEECH_ARGS = ['--enable-speech-dispatcher'];

const has = (tool) => spawnSync('sh', ['-c', `command -v ${tool}`]).status === 0;

// Why real speech cannot run here, or null when it can.
export function speechMissing() {
  for (const tool of ['pulseaudio', 'speech-dispatcher', 'pactl'])
    if (!has(tool)) return `${tool} is not installed (pulseaudio, speech-dispatcher-espeak-ng)`;
  return null;
}

function pidIn(file) {
  try {
    return Number(fs.readFileSync(file, 'utf8').trim()) || null;
  } catch {
    return null;
  }
}

export function speechSessionForFile() {
  const run = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-speech-'));
  fs.chmodSync(run, 0o700);
  const before_ = process.env.XDG_RUNTIME_DIR;
  before(() => {
    process.env.XDG_RUNTIME_DIR = run;
    const env = { ...process.env, XDG_RUNTIME_DIR: run };
    const quiet = { env, stdio: 'ignore' };
    spawnSync(
      'pulseaudio',
      ['-n', '--load=module-null-sink sink_name=null', '--load=module-native-protocol-unix', '--exit-idle-time=-1', '--daemonize=yes'],
      quiet,
    );
    for (let i = 0; i < 50 && spawnSync('pactl', ['info'], quiet).status !== 0; i++) spawnSync('sleep', ['0.1']);
    spawnSync('speech-dispatcher', ['-d', '-t', '0', '-P', path.join(run, 'speechd.pid')], quiet);
  });
  after(() => {
    for (const file of [path.join(run, 'speechd.pid'), path.join(run, 'pulse', 'pid')]) {
      const pid = pidIn(file);
      if (pid)
        try {
          process.kill(pid, 'SIGTERM');
        } catch {
          // already gone
        }
    }
    if (before_ === undefined) delete process.env.XDG_RUNTIME_DIR;
    else process.env.XDG_RUNTIME_DIR = before_;
    // speech-dispatcher may still be writing there as it stops: retry, and never fail the file for
    // a temporary folder (a failed hook would keep the file's server and browser running).
    try {
      fs.rmSync(run, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch {
      // left in the temporary folder
    }
  });
}
