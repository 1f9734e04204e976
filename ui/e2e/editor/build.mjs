// Builds the editor's test page into a fresh temporary folder and returns the folder.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function buildEditorPage() {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kalamo-editor-page-'));
  const built = spawnSync('npx', ['vite', 'build', '--config', 'e2e/editor/vite.config.ts'], {
    cwd: path.resolve(import.meta.dirname, '../..'),
    env: { ...process.env, KALAMO_EDITOR_PAGE_OUT: out },
    encoding: 'utf8',
  });
  if (built.status !== 0) throw new Error(`editor page: ${built.stderr}`);
  return out;
}
