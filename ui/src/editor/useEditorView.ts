// The CodeMirror view behind the note editor: made once on its host element with the dialect's
// shortcuts, list continuation and live display; kept in step with the value it is given; and
// the one way commands change its text (`run`).
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { EditorView, keymap, placeholder as placeholderText } from '@codemirror/view';
import { type Ref, type RefObject, useCallback, useEffect, useImperativeHandle, useRef } from 'react';

import { continueList, type Edit, toggleInline, typeOverMarker } from './commands';
import { liveDisplay, type AttachmentPreview } from './liveDisplay';

export type Command = (text: string, start: number, end: number) => Edit;
export type Range = { from: number; to: number };

// What a screen can do with a mounted editor.
export interface NoteEditorHandle {
  value: () => string;
  selection: () => { start: number; end: number };
  setSelection: (start: number, end?: number) => void;
  focus: () => void;
}

// Applies a command's result as the one change between the old and the new text.
function apply(view: EditorView, command: Command, selection: Range = view.state.selection.main) {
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

export interface EditorViewOptions {
  value: string;
  onChange: (value: string) => void;
  label: string;
  placeholder?: string;
  autoFocus?: boolean;
  // Ctrl+K: the editor's own link dialog, on the selection.
  onLinkKey: (at: Range) => void;
  preview: AttachmentPreview;
  ref?: Ref<NoteEditorHandle>;
}

export function useEditorView(host: RefObject<HTMLDivElement | null>, options: EditorViewOptions) {
  const view = useRef<EditorView | null>(null);
  const onChange = useRef(options.onChange);
  const onLinkKey = useRef(options.onLinkKey);
  useEffect(() => {
    onChange.current = options.onChange;
    onLinkKey.current = options.onLinkKey;
  }, [options.onChange, options.onLinkKey]);

  useImperativeHandle(
    options.ref,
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

  useEffect(() => {
    const { value, label, placeholder, autoFocus, preview } = options;
    const state = EditorState.create({
      doc: value,
      selection: { anchor: value.length },
      extensions: [
        history(),
        keymap.of([
          { key: 'Mod-b', run: (v) => (apply(v, (t, s, e) => toggleInline(t, s, e, 'bold')), true) },
          { key: 'Mod-i', run: (v) => (apply(v, (t, s, e) => toggleInline(t, s, e, 'italic')), true) },
          { key: 'Mod-u', run: (v) => (apply(v, (t, s, e) => toggleInline(t, s, e, 'underline')), true) },
          { key: 'Mod-k', run: (v) => (onLinkKey.current({ from: v.state.selection.main.from, to: v.state.selection.main.to }), true) },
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
        EditorView.contentAttributes.of({ 'aria-label': label, 'aria-multiline': 'true' }),
        placeholderText(placeholder ?? ''),
        liveDisplay(preview),
        EditorView.updateListener.of((u) => {
          if (u.docChanged) onChange.current(u.state.doc.toString());
        }),
      ],
    });
    const v = new EditorView({ state, parent: host.current! });
    view.current = v;
    if (autoFocus) v.focus();
    return () => {
      v.destroy();
      view.current = null;
    };
    // The editor is made once; later values arrive through the effect below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    const v = view.current;
    if (v && v.state.doc.toString() !== options.value) v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: options.value } });
  }, [options.value]);

  // Runs a command on the selection, or on a range remembered from before (a dialog's).
  const run = useCallback((command: Command, at?: Range | null) => {
    const v = view.current;
    if (!v) return;
    const len = v.state.doc.length;
    apply(v, command, at ? { from: Math.min(at.from, len), to: Math.min(at.to, len) } : v.state.selection.main);
  }, []);
  const selection = useCallback((): Range | null => {
    const main = view.current?.state.selection.main;
    return main ? { from: main.from, to: main.to } : null;
  }, []);
  const focus = useCallback(() => view.current?.focus(), []);

  return { run, selection, focus };
}
