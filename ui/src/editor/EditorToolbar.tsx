// The editor's toolbar: formatting, the insertion dialogs, the search panel and the preview.
// It only lays out its buttons; what they do is the editor's.
import { useRef } from 'react';

import { type InlineKind, type LineKind, setFont, toggleInline, toggleLinePrefix } from './commands';
import type { FontFace } from './dialect';
import type { DialogKind } from './useInsertDialogs';
import type { Command } from './useEditorView';

const INLINE_BUTTONS: [InlineKind, string][] = [
  ['bold', 'Negrito (Ctrl+B)'],
  ['italic', 'Itálico (Ctrl+I)'],
  ['underline', 'Sublinhado (Ctrl+U)'],
  ['strike', 'Riscado'],
  ['mark', 'Destacar'],
  ['code', 'Código'],
];
const INLINE_GLYPHS: Record<InlineKind, string> = { bold: 'B', italic: 'I', underline: 'U', strike: 'S', mark: '▍', code: '</>' };
// A button's name holds what it shows, so voice control finds it by what is on screen.
const LINE_BUTTONS: [LineKind, string, string][] = [
  ['h1', 'Título H1', 'H1'],
  ['h2', 'Subtítulo H2', 'H2'],
  ['bullet', 'Tópicos', '•'],
  ['number', 'Lista numerada 1.', '1.'],
  ['task', 'Tarefas', '☐'],
  ['quote', 'Citação', '❝'],
];
const FONTS: [FontFace | '', string][] = [
  ['serif', 'Com serifa'],
  ['sans', 'Sem serifa'],
  ['mono', 'Monoespaçada'],
  ['hand', 'Manuscrita'],
  ['', 'Padrão'],
];

// Toolbar buttons leave the focus (and the selection) in the text; the font picker still opens.
const keepFocus = (e: React.MouseEvent) => {
  if (!(e.target instanceof HTMLSelectElement)) e.preventDefault();
};

export function EditorToolbar(props: {
  preview: boolean;
  searching: boolean;
  onRun: (command: Command) => void;
  onDialog: (kind: DialogKind) => void;
  onSearch: () => void;
  onPreview: () => void;
  onImages: (files: File[]) => void;
}) {
  const images = useRef<HTMLInputElement>(null);
  return (
    <div className="note-toolbar" role="toolbar" aria-label="Formatação do texto" onMouseDown={keepFocus}>
      {INLINE_BUTTONS.map(([kind, label]) => (
        <button
          key={kind}
          type="button"
          className={`tool tool-${kind}`}
          aria-label={label}
          title={label}
          disabled={props.preview}
          onClick={() => props.onRun((t, s, e) => toggleInline(t, s, e, kind))}
        >
          {INLINE_GLYPHS[kind]}
        </button>
      ))}
      <span className="tool-gap" />
      {LINE_BUTTONS.map(([kind, label, glyph]) => (
        <button
          key={kind}
          type="button"
          className="tool"
          aria-label={label}
          title={label}
          disabled={props.preview}
          onClick={() => props.onRun((t, s, e) => toggleLinePrefix(t, s, e, kind))}
        >
          {glyph}
        </button>
      ))}
      <span className="tool-gap" />
      <button
        type="button"
        className="tool tool-link"
        aria-label="Link (Ctrl+K)"
        title="Link (Ctrl+K)"
        disabled={props.preview}
        onClick={() => props.onDialog('link')}
      >
        Link
      </button>
      <select
        className="tool-font"
        aria-label="Fonte do trecho selecionado"
        title="Fonte"
        value="none"
        disabled={props.preview}
        onChange={(e) => {
          const face = e.target.value as FontFace | '';
          props.onRun((t, s, en) => setFont(t, s, en, face || null));
        }}
      >
        <option value="none" disabled>
          Fonte
        </option>
        {FONTS.map(([face, label]) => (
          <option key={label} value={face}>
            {label}
          </option>
        ))}
      </select>
      <span className="tool-gap" />
      <button type="button" className="tool wide" disabled={props.preview} onClick={() => props.onDialog('verses')}>
        Inserir versículos
      </button>
      <button type="button" className="tool wide" disabled={props.preview} onClick={() => images.current?.click()}>
        Inserir imagem
      </button>
      <button type="button" className="tool wide" disabled={props.preview} onClick={() => props.onDialog('audio')}>
        Inserir áudio
      </button>
      <button type="button" className="tool wide" disabled={props.preview} onClick={() => props.onDialog('book')}>
        Citar um livro
      </button>
      <button type="button" className="tool wide" aria-pressed={props.searching} disabled={props.preview} onClick={props.onSearch}>
        Buscar na Bíblia e nas notas
      </button>
      <button type="button" className="tool wide" aria-pressed={props.preview} onClick={props.onPreview}>
        {props.preview ? 'Voltar a editar' : 'Ver como fica'}
      </button>
      <input
        ref={images}
        type="file"
        accept="image/*"
        multiple
        hidden
        data-testid="image-files"
        onChange={(e) => {
          const files = [...(e.target.files ?? [])];
          e.target.value = '';
          props.onImages(files);
        }}
      />
    </div>
  );
}
