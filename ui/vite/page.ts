// The page's start-up script and content security policy.
//
// The appearance step (src/boot/boot.ts) must run before the first frame, so it is built into
// a classic script and inlined at the top of <head>. The policy is derived from the finished
// page: the SHA-256 of every inline script joins script-src (browsers then ignore
// 'unsafe-inline' for scripts, so no other inline script can run). It is written as a <meta>
// tag (the desktop scheme cannot send headers) and as dist/csp.txt for the HTTP server.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { build, type Plugin } from 'vite';

const baseDirectives: [string, string[]][] = [
  ['default-src', ["'self'"]],
  ['script-src', ["'self'", "'unsafe-inline'"]],
  ['style-src', ["'self'", "'unsafe-inline'"]],
  ['font-src', ["'self'", 'data:']],
  ['img-src', ["'self'", 'data:', 'blob:']],
  // Attached recordings play from object URLs.
  ['media-src', ["'self'", 'blob:']],
  [
    'connect-src',
    ["'self'", 'ipc:', 'http://ipc.localhost', 'http://127.0.0.1:17493', 'https:', 'http://localhost:*', 'http://127.0.0.1:*'],
  ],
];

export function contentSecurityPolicy(inlineScripts: string[]): string {
  return baseDirectives
    .map(([name, sources]) => {
      const extra =
        name === 'script-src' ? inlineScripts.map((s) => `'sha256-${crypto.createHash('sha256').update(s, 'utf8').digest('base64')}'`) : [];
      return `${name} ${[...sources, ...extra].join(' ')}`;
    })
    .join('; ');
}

async function buildBootScript(root: string): Promise<string> {
  const out = await build({
    configFile: false,
    root,
    logLevel: 'warn',
    build: {
      write: false,
      target: 'chrome102',
      minify: true,
      lib: { entry: path.join(root, 'src/boot/boot.ts'), formats: ['iife'], name: 'kalamoBoot' },
    },
  });
  const outputs = Array.isArray(out) ? out : [out];
  for (const o of outputs) {
    if ('output' in o) {
      const chunk = o.output.find((c) => c.type === 'chunk');
      if (chunk && chunk.type === 'chunk') return chunk.code.trim();
    }
  }
  throw new Error('boot script was not built');
}

export function pagePlugin(root: string): Plugin {
  let boot = '';
  let outDir = '';
  let policy = '';
  return {
    name: 'kalamo-page',
    apply: 'build',
    configResolved(config) {
      outDir = config.build.outDir;
    },
    async buildStart() {
      boot = await buildBootScript(root);
    },
    transformIndexHtml: {
      order: 'post',
      handler(html) {
        const withBoot = html.replace('<!--kalamo:boot-->', `<script>${boot}</script>`);
        const inline = [...withBoot.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
        policy = contentSecurityPolicy(inline);
        return withBoot.replace('<!--kalamo:csp-->', `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
      },
    },
    closeBundle() {
      if (policy) fs.writeFileSync(path.join(outDir, 'csp.txt'), policy + '\n');
    },
  };
}
