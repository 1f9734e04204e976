// A page built only for the browser tests and the screenshots: the note editor with the body it
// renders below it, over the real core in browser mode. Not part of the product.
import { EditorView } from '@codemirror/view';
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';

import { connectBridge } from '../../src/bridge/bridge';
import { NoteBody, NoteEditor } from '../../src/editor';
import { buildDecorations } from '../../src/editor/liveDisplay';
import '../../src/shell/app.css';
import '../../src/reader/reader.css';
import '../../src/editor/editor.css';

declare global {
  interface Window {
    opened: string[];
    noteValue: () => string;
    setNoteBody: (body: string) => void;
    keystroke: (at: number) => { keystroke: number; decorations: number };
  }
}

const params = new URLSearchParams(window.location.search);
if (params.get('theme')) document.documentElement.dataset.theme = params.get('theme')!;
window.opened = [];
// One typed character at `at`, as the benchmark times it: the milliseconds the editor takes to
// apply it, decorate the lines in view and update its DOM (all synchronous in CodeMirror), and
// the share of that spent building the live display's decorations.
window.keystroke = (at) => {
  const view = EditorView.findFromDOM(document.querySelector('.cm-editor') as HTMLElement)!;
  const start = performance.now();
  view.dispatch({ changes: { from: at, insert: 'a' }, selection: { anchor: at + 1 }, scrollIntoView: true, userEvent: 'input.type' });
  const keystroke = performance.now() - start;
  const again = performance.now();
  buildDecorations(view, () => () => undefined);
  return { keystroke, decorations: performance.now() - again };
};

function EditorPage() {
  const [body, setBody] = useState(params.get('body') ?? '');
  useEffect(() => {
    window.noteValue = () => body;
    window.setNoteBody = setBody;
  }, [body]);
  const open = (what: string) => window.opened.push(what);
  return (
    <main style={{ maxWidth: 900, margin: '0 auto', padding: 16, display: 'grid', gap: 16 }}>
      <NoteEditor
        value={body}
        onChange={setBody}
        label="Texto da nota"
        placeholder="Escreva sua nota…"
        book="Romanos"
        chapter={8}
        version="livre"
        autoFocus
      />
      {!params.has('bench') && (
        <section className="rendered" aria-label="Nota salva">
          <NoteBody
            body={body}
            version="livre"
            onOpenPassage={(r) => open(`passage:${r}`)}
            onOpenTopic={(t) => open(`topic:${t}`)}
            onDetach={setBody}
          />
        </section>
      )}
    </main>
  );
}

connectBridge();
createRoot(document.getElementById('root')!).render(<EditorPage />);
