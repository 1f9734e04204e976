// Lint rules of the page: typescript-eslint's recommended type-aware rules, React's hooks rules
// and a bridge that imports no feature folder. Import cycles are madge's (`npm run lint`).
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// The files the TypeScript projects hold: the page, its editor harness and the office tests.
const typed = ['src/**/*.{ts,tsx}', 'office/**/*.ts', 'e2e/editor/*.tsx'];

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  ...tseslint.configs.recommendedTypeChecked.map((c) => ({ ...c, files: typed })),
  {
    files: typed,
    languageOptions: { parserOptions: { project: ['./tsconfig.json', './office/tsconfig.json'], tsconfigRootDir: import.meta.dirname } },
    rules: {
      // React drops the promise an async event handler returns; every other place a promise is
      // passed where none is awaited is still checked.
      '@typescript-eslint/no-misused-promises': ['error', { checksVoidReturn: { attributes: false } }],
    },
  },
  reactHooks.configs.flat['recommended-latest'],
  {
    files: ['**/*.{ts,tsx}'],
    rules: {
      // `_name` marks a value left unused on purpose (a destructured field dropped from a copy).
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    // The bridge and its wire types stand below every screen: they import nothing from a feature
    // folder, and `bridge/types` nothing outside itself.
    files: ['src/bridge/**/*.ts'],
    rules: {
      'no-restricted-imports': [
        'error',
        { patterns: [{ group: ['../*'], message: 'bridge/ imports no feature folder: wire types go in bridge/types.' }] },
      ],
    },
  },
  {
    files: ['**/*.mjs', 'vite.config.ts', 'vite/**'],
    // Node scripts whose page.evaluate callbacks run in the browser.
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
