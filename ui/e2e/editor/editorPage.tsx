// A page built only for the browser tests and the screenshots: the note editor with the body it
// renders below it, over the real core in browser mode. Not part of the product.
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';

import { connectBridge } from '../../src/bridge/bridge';
import { NoteBody, NoteEditor } from '../../src/editor';
import '../../src/styles/app.css';
import '../../src/styles/reader.css';
import '../../src/styles/editor.css';

declare global {
  interface Window {
    opened: string[];
    noteValue: () => string;
    setNoteBody: (body: string) => void;
  }
}

const params = new URLSearchParams(window.location.search);
if (params.get('theme')) document.documentElement.dataset.theme = params.get('theme')!;
window.opened = [];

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
      <section className="rendered" aria-label="Nota salva">
        <NoteBody
          body={body}
          version="livre"
          onOpenPassage={(r) => open(`passage:${r}`)}
          onOpenTopic={(t) => open(`topic:${t}`)}
          onDetach={setBody}
        />
      </section>
    </main>
  );
}

connectBridge();
createRoot(document.getElementById('root')!).render(<EditorPage />);
