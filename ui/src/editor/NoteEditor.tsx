// The note editor: plain text in the note dialect with a live display (CodeMirror 6), the
// formatting toolbar and shortcuts, list continuation, the insertion dialogs, the search side
// panel, the preview and, where the platform recognises speech, dictation.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { EditorView, keymap, placeholder as placeholderText } from '@codemirror/view';
import { type Ref, useCallback, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';

import { deviceStorage } from '../bridge/deviceStorage';
import { attach, prepareImage } from './attachFlow';
import {
  continueList,
  type Edit,
  type InlineKind,
  insertAttachment,
  insertBlock,
  insertDictation,
  insertEmbeds,
  insertLink,
  insertWikiLink,
  type LineKind,
  setFont,
  toggleInline,
  toggleLinePrefix,
  typeOverMarker,
} from './commands';
import { Dialog, errorText } from './Dialog';
import type { FontFace } from './dialect';
import { AudioDialog, BookDialog, LinkDialog, VersesDialog } from './InsertDialogs';
import { liveDisplay } from './liveDisplay';
import { AttachmentView, NoteBody } from './NoteBody';
import { SearchPanel } from './SearchPanel';

export interface NoteEditorProps {
  value: string;
  onChange: (value: string) => void;
  label: string;
  placeholder?: string;
  // The passage the note belongs to ("Inserir versículos" offers its chapter's verses).
  book: string;
  chapter: number;
  autoFocus?: boolean;
  // The version embeds are shown in (the reader's); the default version when not given.
  version?: string;
  onOpenPassage?: (reference: string) => void;
  onOpenTopic?: (topic: string) => void;
  ref?: Ref<NoteEditorHandle>;
}

// What a screen can do with a mounted editor.
export interface NoteEditorHandle {
  value: () => string;
  selection: () => { start: number; end: number };
  setSelection: (start: number, end?: number) => void;
  focus: () => void;
}

type Command = (text: string, start: number, end: number) => Edit;
type DialogKind = 'link' | 'verses' | 'audio' | 'book' | null;

// Applies a command's result as the one change between the old and the new text.
function apply(view: EditorView, command: Command, selection: { from: number; to: number } = view.state.selection.main) {
  const old = view.state.doc.toString();
  const next = command(old, selection.from, selection.to);
  let from = 0;
  while (from < old.length && from < next.text.length && old[from] === next.text[from]) from++;
  let oldEnd = old.length;
  let newEnd = next.text.length;
  while (oldEnd > from && newEnd > from && old[oldEnd - 1] === next.text[newEnd - 1]) {
    oldEnd--;
    newEnd--;
  }
  view.dispatch({
    changes: { from, to: oldEnd, insert: next.text.slice(from, newEnd) },
    selection: { anchor: next.start, head: next.end },
    scrollIntoView: true,
    userEvent: 'input',
  });
  view.focus();
}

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

// Draws an attachment's preview below its line in the editor.
function previewAttachment(id: string, into: HTMLElement) {
  const root = createRoot(into);
  root.render(<AttachmentView id={id} caption="" />);
  return () => setTimeout(() => root.unmount());
}

export function NoteEditor({ ref, ...props }: NoteEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const onChange = useRef(props.onChange);
  const remembered = useRef<{ from: number; to: number } | null>(null);
  const images = useRef<HTMLInputElement>(null);
  const [dialog, setDialog] = useState<DialogKind>(null);
  const [searching, setSearching] = useState(false);
  const [preview, setPreview] = useState(false);
  const [imageError, setImageError] = useState<string | null>(null);
  const version = props.version ?? '';
  const openPassage = props.onOpenPassage ?? (() => undefined);
  const openTopic = props.onOpenTopic ?? (() => undefined);

  useEffect(() => {
    onChange.current = props.onChange;
  }, [props.onChange]);

  useImperativeHandle(
    ref,
    () => ({
      value: () => view.current?.state.doc.toString() ?? '',
      selection: () => {
        const main = view.current?.state.selection.main;
        return { start: main?.from ?? 0, end: main?.to ?? 0 };
      },
      setSelection: (start, end = start) => {
        const v = view.current;
        if (!v) return;
        const clamp = (n: number) => Math.max(0, Math.min(v.state.doc.length, n));
        v.dispatch({ selection: { anchor: clamp(start), head: clamp(end) }, scrollIntoView: true });
      },
      focus: () => view.current?.focus(),
    }),
    [],
  );

  const run = useCallback((command: Command) => {
    if (view.current) apply(view.current, command);
  }, []);

  // Opens a dialog, remembering the selection it will act on.
  const openDialog = useCallback((kind: DialogKind) => {
    const main = view.current?.state.selection.main;
    remembered.current = main ? { from: main.from, to: main.to } : null;
    setDialog(kind);
  }, []);

  // A dialog closed without inserting gives the focus back to the text.
  const closeDialog = () => {
    setDialog(null);
    view.current?.focus();
  };

  const runAtRemembered = (command: Command) => {
    const v = view.current;
    setDialog(null);
    if (!v) return;
    const r = remembered.current;
    const len = v.state.doc.length;
    apply(v, command, r ? { from: Math.min(r.from, len), to: Math.min(r.to, len) } : v.state.selection.main);
  };

  useEffect(() => {
    const state = EditorState.create({
      doc: props.value,
      selection: { anchor: props.value.length },
      extensions: [
        history(),
        keymap.of([
          { key: 'Mod-b', run: (v) => (apply(v, (t, s, e) => toggleInline(t, s, e, 'bold')), true) },
          { key: 'Mod-i', run: (v) => (apply(v, (t, s, e) => toggleInline(t, s, e, 'italic')), true) },
          { key: 'Mod-u', run: (v) => (apply(v, (t, s, e) => toggleInline(t, s, e, 'underline')), true) },
          { key: 'Mod-k', run: () => (openDialog('link'), true) },
          { key: 'Enter', run: (v) => (apply(v, continueList), true) },
          ...historyKeymap,
          ...defaultKeymap,
        ]),
        EditorView.inputHandler.of((v, from, to, typed) => {
          const edit = typeOverMarker(v.state.doc.toString(), from, to, typed);
          if (edit) apply(v, () => edit, { from, to });
          return edit !== null;
        }),
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': props.label, 'aria-multiline': 'true' }),
        placeholderText(props.placeholder ?? ''),
        liveDisplay(previewAttachment),
        EditorView.updateListener.of((u) => {
          if (u.docChanged) onChange.current(u.state.doc.toString());
        }),
      ],
    });
    const v = new EditorView({ state, parent: host.current! });
    view.current = v;
    if (props.autoFocus) v.focus();
    return () => {
      v.destroy();
      view.current = null;
    };
    // The editor is made once; later values arrive through the effect below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    const v = view.current;
    if (v && v.state.doc.toString() !== props.value) v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: props.value } });
  }, [props.value]);

  const attachImages = async (files: File[]) => {
    setImageError(null);
    const attached: { id: string; name: string }[] = [];
    try {
      for (const file of files) attached.push(await attach(await prepareImage(file)));
    } catch (e) {
      setImageError(errorText(e, 'Não foi possível anexar a imagem.'));
    }
    // The images attached before a failure still go into the note, in order.
    for (const a of attached) run((t, s, e) => insertAttachment(t, s, e, a.id, a.name));
  };

  // Toolbar buttons leave the focus (and the selection) in the text; the font picker still opens.
  const keepFocus = (e: React.MouseEvent) => {
    if (!(e.target instanceof HTMLSelectElement)) e.preventDefault();
  };

  return (
    <div className="note-editor">
      <div className="note-toolbar" role="toolbar" aria-label="Formatação do texto" onMouseDown={keepFocus}>
        {INLINE_BUTTONS.map(([kind, label]) => (
          <button
            key={kind}
            type="button"
            className={`tool tool-${kind}`}
            aria-label={label}
            title={label}
            disabled={preview}
            onClick={() => run((t, s, e) => toggleInline(t, s, e, kind))}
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
            disabled={preview}
            onClick={() => run((t, s, e) => toggleLinePrefix(t, s, e, kind))}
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
          disabled={preview}
          onClick={() => openDialog('link')}
        >
          Link
        </button>
        <select
          className="tool-font"
          aria-label="Fonte do trecho selecionado"
          title="Fonte"
          value="none"
          disabled={preview}
          onChange={(e) => {
            const face = e.target.value as FontFace | '';
            run((t, s, en) => setFont(t, s, en, face || null));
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
        <button type="button" className="tool wide" disabled={preview} onClick={() => openDialog('verses')}>
          Inserir versículos
        </button>
        <button type="button" className="tool wide" disabled={preview} onClick={() => images.current?.click()}>
          Inserir imagem
        </button>
        <button type="button" className="tool wide" disabled={preview} onClick={() => openDialog('audio')}>
          Inserir áudio
        </button>
        <button type="button" className="tool wide" disabled={preview} onClick={() => openDialog('book')}>
          Citar um livro
        </button>
        <button
          type="button"
          className="tool wide"
          aria-pressed={searching}
          disabled={preview}
          onClick={() => {
            openDialog(null);
            setSearching((s) => !s);
          }}
        >
          Buscar na Bíblia e nas notas
        </button>
        <button type="button" className="tool wide" aria-pressed={preview} onClick={() => setPreview((p) => !p)}>
          {preview ? 'Voltar a editar' : 'Ver como fica'}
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
            void attachImages(files);
          }}
        />
      </div>
      {imageError && (
        <p className="editor-dialog-error" role="alert">
          {imageError}
        </p>
      )}
      <div className="note-editor-main">
        <div className="note-editor-text" ref={host} hidden={preview} />
        {preview && (
          <div className="note-preview">
            {props.value.trim() === '' ? (
              <p className="note-muted">Nada para mostrar ainda.</p>
            ) : (
              <NoteBody body={props.value} version={version} onOpenPassage={openPassage} onOpenTopic={openTopic} />
            )}
          </div>
        )}
        {searching && !preview && (
          <SearchPanel
            version={version}
            onEmbed={(ref) => run((t, s, e) => insertEmbeds(t, s, e, [ref]))}
            onLink={(ref) => run((t, s, e) => insertWikiLink(t, s, e, ref))}
            onOpen={openPassage}
            onClose={() => setSearching(false)}
          />
        )}
      </div>
      <Dictation onText={(text) => run((t, s, e) => insertDictation(t, s, e, text))} />
      <p className="note-editor-hint">
        **negrito**, *itálico*, “- ” para tópicos, [[João 3:16]] liga uma passagem e ![[João 3:16-18]] embute os versículos.
      </p>
      {dialog === 'link' && (
        <LinkDialog onInsert={(address) => runAtRemembered((t, s, e) => insertLink(t, s, e, address))} onClose={closeDialog} />
      )}
      {dialog === 'verses' && (
        <VersesDialog
          book={props.book}
          chapter={props.chapter}
          version={version}
          onInsert={(refs) => runAtRemembered((t, s, e) => insertEmbeds(t, s, e, refs))}
          onClose={closeDialog}
        />
      )}
      {dialog === 'audio' && (
        <AudioDialog
          onAttached={(record) => runAtRemembered((t, s, e) => insertAttachment(t, s, e, record.id, record.name))}
          onClose={closeDialog}
        />
      )}
      {dialog === 'book' && (
        <BookDialog onInsert={(block) => runAtRemembered((t, s, e) => insertBlock(t, s, e, block))} onClose={closeDialog} />
      )}
    </div>
  );
}

// The platform's speech recognition, where there is one (the desktop's web engine has none).
interface Recognition {
  lang: string;
  continuous: boolean;
  interimResults: boolean;
  start(): void;
  stop(): void;
  onresult: ((e: { resultIndex: number; results: ArrayLike<ArrayLike<{ transcript: string }> & { isFinal: boolean }> }) => void) | null;
  onerror: ((e: { error: string }) => void) | null;
  onend: (() => void) | null;
}
type RecognitionClass = new () => Recognition;

function recognitionClass(): RecognitionClass | null {
  const w = window as unknown as { SpeechRecognition?: RecognitionClass; webkitSpeechRecognition?: RecognitionClass };
  return w.SpeechRecognition ?? w.webkitSpeechRecognition ?? null;
}

const NOTICE_KEY = 'kalamo.dictation-notice';
const DICTATION_ERRORS: Record<string, string> = {
  'not-allowed': 'O microfone não está liberado. Permita o uso do microfone nas configurações do navegador ou do sistema.',
  'service-not-allowed': 'O microfone não está liberado. Permita o uso do microfone nas configurações do navegador ou do sistema.',
  'audio-capture': 'Não encontrei um microfone neste aparelho.',
  network: 'O reconhecimento de fala precisa de internet neste navegador e não conseguiu se conectar.',
  'language-not-supported': 'O reconhecimento de fala não conhece este idioma neste aparelho.',
  'no-speech': 'Não ouvi nada. Fale mais perto do microfone e tente de novo.',
};

function Dictation({ onText }: { onText: (text: string) => void }) {
  const [Recognizer] = useState(recognitionClass);
  const [listening, setListening] = useState<Recognition | null>(null);
  const [interim, setInterim] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState(false);
  if (!Recognizer) return null;

  const start = () => {
    setError(null);
    try {
      const r = new Recognizer();
      r.lang = 'pt-BR';
      r.continuous = true;
      r.interimResults = true;
      r.onresult = (e) => {
        let pending = '';
        for (let i = e.resultIndex; i < e.results.length; i++) {
          const result = e.results[i];
          if (result.isFinal) onText(result[0].transcript);
          else pending += result[0].transcript;
        }
        setInterim(pending);
      };
      r.onerror = (e) => e.error !== 'aborted' && setError(DICTATION_ERRORS[e.error] ?? 'O ditado não funcionou. Tente de novo.');
      r.onend = () => {
        setListening(null);
        setInterim('');
      };
      r.start();
      setListening(r);
    } catch {
      setError('O ditado não funcionou. Tente de novo.');
    }
  };

  return (
    <div className="dictation">
      <button
        type="button"
        className="button ghost"
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => {
          if (listening) listening.stop();
          else if (deviceStorage.getItem(NOTICE_KEY) === '1') start();
          else setNotice(true);
        }}
      >
        {listening ? 'Parar o ditado' : 'Ditar'}
      </button>
      {listening && <span className="note-muted">{interim ? `Ouvindo… ${interim}` : 'Ouvindo… pode falar.'}</span>}
      {error && (
        <span className="editor-dialog-error" role="alert">
          {error}
        </span>
      )}
      {notice && (
        <Dialog
          title="Ditar"
          text="O ditado usa o reconhecimento de fala do seu navegador ou aparelho. Em muitos deles o áudio é enviado à nuvem do fabricante para virar texto; o Kalamo só recebe o texto e não guarda o áudio. Para anotações sensíveis, prefira digitar."
          onClose={() => setNotice(false)}
          actions={
            <>
              <button type="button" className="button ghost" onClick={() => setNotice(false)}>
                Cancelar
              </button>
              <button
                type="button"
                className="button primary"
                onClick={() => {
                  deviceStorage.setItem(NOTICE_KEY, '1');
                  setNotice(false);
                  start();
                }}
              >
                Entendi, começar
              </button>
            </>
          }
        />
      )}
    </div>
  );
}
