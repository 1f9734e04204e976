import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

import { fontsPlugin } from './vite/fonts.ts';
import { pagePlugin } from './vite/page.ts';

const root = path.dirname(fileURLToPath(import.meta.url));

export default defineConfig({
  root,
  base: '/',
  plugins: [fontsPlugin(root), pagePlugin(root)],
  build: {
    target: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: {
      // Libraries mark their modules "use client" for server rendering, which this page has not.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
    },
  },
  test: {
    // office/: LibreOffice reading the decks, skipped unless KALAMO_OFFICE_CHECK is set.
    include: ['src/**/*.test.ts', 'office/**/*.test.ts'],
    environment: 'node',
    // The suite runs beside the other suites on two loaded cores: a case's time says nothing
    // about its result, so no case fails for taking longer than vitest's 5 s default.
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
