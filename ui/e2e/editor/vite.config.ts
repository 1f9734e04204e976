// Builds the editor's test page (e2e only) into KALAMO_EDITOR_PAGE_OUT with the product's
// start-up script and content security policy.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

import { fontsPlugin } from '../../vite/fonts.ts';
import { pagePlugin } from '../../vite/page.ts';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

export default defineConfig({
  root: here,
  base: '/',
  logLevel: 'warn',
  plugins: [fontsPlugin(root), pagePlugin(root)],
  build: {
    target: 'chrome102',
    outDir: process.env.KALAMO_EDITOR_PAGE_OUT ?? path.join(root, 'node_modules/.editor-page'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
});
