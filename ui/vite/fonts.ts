// Bundled font families: the WOFF2 files the page loads (from @fontsource, Latin and the scripts
// each family is used for) go to dist/fonts with each family's OFL licence text and one
// fonts.css; the static TTF files (from @expo-google-fonts) go to native-fonts/ beside it for drawing
// outside the web view.
import fs from 'node:fs';
import path from 'node:path';
import type { Plugin } from 'vite';

interface Family {
  pkg: string; // @fontsource and @expo-google-fonts package name
  expoPrefix: string; // file-name prefix of the TTFs
  faces: string[]; // "<subset>-<weight>[-italic]" as named by @fontsource
  ttf: string[]; // expo style folders
  // The faces the first screen draws with (the interface font and the default reading font):
  // preloaded by the page, so that they arrive with its script instead of after its first render
  // (the faces are font-display: block, so the text waits for them).
  preload?: string[];
}

const families: Family[] = [
  {
    pkg: 'newsreader',
    expoPrefix: 'Newsreader',
    // 500: the verse card's text.
    faces: [
      'latin-400',
      'latin-ext-400',
      'latin-400-italic',
      'latin-ext-400-italic',
      'latin-500',
      'latin-ext-500',
      'latin-600',
      'latin-ext-600',
    ],
    ttf: ['400Regular', '400Regular_Italic', '600SemiBold'],
    preload: ['latin-400', 'latin-ext-400', 'latin-600', 'latin-ext-600'],
  },
  {
    pkg: 'lora',
    expoPrefix: 'Lora',
    faces: ['latin-400', 'latin-ext-400', 'latin-400-italic', 'latin-ext-400-italic', 'latin-600', 'latin-ext-600'],
    ttf: ['400Regular', '400Regular_Italic', '600SemiBold'],
  },
  {
    pkg: 'atkinson-hyperlegible',
    expoPrefix: 'AtkinsonHyperlegible',
    faces: ['latin-400', 'latin-ext-400', 'latin-700', 'latin-ext-700'],
    ttf: ['400Regular', '700Bold'],
  },
  {
    pkg: 'gentium-book-plus',
    expoPrefix: 'GentiumBookPlus',
    faces: ['latin-400', 'latin-ext-400', 'greek-400', 'greek-ext-400', 'latin-700'],
    ttf: ['400Regular', '700Bold'],
  },
  {
    pkg: 'space-grotesk',
    expoPrefix: 'SpaceGrotesk',
    // 600: the verse card's labels.
    faces: ['latin-400', 'latin-ext-400', 'latin-500', 'latin-ext-500', 'latin-600', 'latin-ext-600', 'latin-700', 'latin-ext-700'],
    ttf: ['400Regular', '500Medium', '700Bold'],
    preload: ['latin-400', 'latin-ext-400', 'latin-600', 'latin-ext-600', 'latin-700', 'latin-ext-700'],
  },
  {
    pkg: 'noto-serif-hebrew',
    expoPrefix: 'NotoSerifHebrew',
    faces: ['hebrew-400', 'hebrew-600'],
    ttf: ['400Regular', '600SemiBold'],
  },
];

interface Built {
  css: string;
  files: { name: string; source: string }[];
  preload: string[]; // WOFF2 file names
}

function collect(modules: string): Built {
  const files: Built['files'] = [];
  const rules: string[] = [];
  const preload: string[] = [];
  for (const family of families) {
    const dir = path.join(modules, '@fontsource', family.pkg);
    files.push({ name: `${family.pkg}-OFL.txt`, source: path.join(dir, 'LICENSE') });
    for (const face of family.faces) {
      const css = fs.readFileSync(path.join(dir, `${face}.css`), 'utf8');
      const woff2 = /url\(\.\/files\/([^)]+\.woff2)\)/.exec(css)?.[1];
      if (!woff2) throw new Error(`no WOFF2 in @fontsource/${family.pkg}/${face}.css`);
      files.push({ name: woff2, source: path.join(dir, 'files', woff2) });
      if (family.preload?.includes(face)) preload.push(woff2);
      const rule = css
        .replace(/src:[^;]+;/, `src: url(/fonts/${woff2}) format('woff2');`)
        .replace(/font-display:\s*swap/, 'font-display: block');
      rules.push(rule.trim());
    }
  }
  return { css: rules.join('\n\n') + '\n', files, preload };
}

function copyNativeFonts(modules: string, target: string) {
  fs.mkdirSync(target, { recursive: true });
  for (const family of families) {
    const dir = path.join(modules, '@expo-google-fonts', family.pkg);
    fs.copyFileSync(path.join(dir, 'LICENSE_FONT'), path.join(target, `${family.pkg}-OFL.txt`));
    for (const style of family.ttf) {
      const name = `${family.expoPrefix}_${style}.ttf`;
      fs.copyFileSync(path.join(dir, style, name), path.join(target, name));
    }
  }
}

export function fontsPlugin(root: string): Plugin {
  const modules = path.join(root, 'node_modules');
  let built: Built;
  let nativeDir = '';
  return {
    name: 'kalamo-fonts',
    configResolved(config) {
      // native-fonts/ beside the output folder (dist/ -> native-fonts/).
      nativeDir = path.join(path.dirname(path.resolve(root, config.build.outDir)), 'native-fonts');
    },
    buildStart() {
      built = collect(modules);
      copyNativeFonts(modules, nativeDir);
    },
    generateBundle() {
      for (const f of built.files) {
        this.emitFile({ type: 'asset', fileName: `fonts/${f.name}`, source: fs.readFileSync(f.source) });
      }
      this.emitFile({ type: 'asset', fileName: 'fonts/fonts.css', source: built.css });
    },
    transformIndexHtml: {
      order: 'post',
      handler() {
        return [
          ...built.preload.map((file) => ({
            tag: 'link',
            attrs: { rel: 'preload', href: `/fonts/${file}`, as: 'font', type: 'font/woff2', crossorigin: '' },
            injectTo: 'head' as const,
          })),
          { tag: 'link', attrs: { rel: 'stylesheet', href: '/fonts/fonts.css' }, injectTo: 'head' },
        ];
      },
    },
  };
}
