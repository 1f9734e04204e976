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
    process.env.PULSE_RUNTIME_PATH = path.join(run, 'pulse');
    const env = { ...process.env };
    const quiet = { env, stdio: 'ignore' };
    spawnSync(
      'pulseaudio',
      ['-n', '--load=module-null-sink sink_name=null', '--load=module-native-protocol-unix', '--exit-idle-time=-1', '--daemonize=yes'],
      quiet,
    );
    const waitFor = (ready) => {
      for (let i = 0; i < 300 && !ready(); i++) spawnSync('sleep', ['0.1']);
      return ready();
    };
    if (!waitFor(() => spawnSync('pactl', ['info'], quiet).status === 0)) throw new Error('PulseAudio did not start');
    spawnSync('speech-dispatcher', ['-d', '-t', '0', '-P', path.join(run, 'speechd.pid')], quiet);
    const socket = path.join(run, 'speech-dispatcher', 'speechd.sock');
    if (!waitFor(() => fs.existsSync(socket))) throw new Error('speech-dispatcher did not start');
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
    delete process.env.PULSE_RUNTIME_PATH;
    // speech-dispatcher may still be writing there as it stops: retry, and never fail the file for
    // a temporary folder (a failed hook would keep the file's server and browser running).
    try {
      fs.rmSync(run, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch {
      // left in the temporary folder
    }
  });
}
