// The note editor: plain text in the note dialect with a live display (CodeMirror 6), the
// formatting toolbar and shortcuts, list continuation, the insertion dialogs, the search side
// panel, the preview and, where the platform recognises speech, dictation. This component only
// lays these out: the view is useEditorView's, the dialogs useInsertDialogs', the images
// useImageAttach's, the buttons EditorToolbar's and dictation Dictation's.
import { type Ref, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';

import { insertAttachment, insertBlock, insertDictation, insertEmbeds, insertLink, insertWikiLink } from './commands';
import { Dictation } from './Dictation';
import { EditorToolbar } from './EditorToolbar';
import { AudioDialog, BookDialog, LinkDialog, VersesDialog } from './InsertDialogs';
import { AttachmentView, NoteBody } from './NoteBody';
import { SearchPanel } from './SearchPanel';
import { type Command, useEditorView, type NoteEditorHandle } from './useEditorView';
import { useImageAttach } from './useImageAttach';
import { type DialogKind, useInsertDialogs } from './useInsertDialogs';

export type { NoteEditorHandle } from './useEditorView';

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

// Draws an attachment's preview below its line in the editor.
function previewAttachment(id: string, into: HTMLElement) {
  const root = createRoot(into);
  root.render(<AttachmentView id={id} caption="" />);
  return () => setTimeout(() => root.unmount());
}

export function NoteEditor({ ref, ...props }: NoteEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const [searching, setSearching] = useState(false);
  const [preview, setPreview] = useState(false);
  const dialogs = useInsertDialogs();
  const editor = useEditorView(host, { ...props, ref, preview: previewAttachment, onLinkKey: (at) => dialogs.open('link', at) });
  const openDialog = (kind: DialogKind) => dialogs.open(kind, editor.selection());
  // Inserting closes the dialog and acts where the selection was; closing without inserting
  // gives the focus back to the text.
  const insert = (command: Command) => editor.run(command, dialogs.close());
  const closeDialog = () => {
    dialogs.close();
    editor.focus();
  };
  const images = useImageAttach(editor.run);
  const version = props.version ?? '';
  const openPassage = props.onOpenPassage ?? (() => undefined);
  const openTopic = props.onOpenTopic ?? (() => undefined);

  return (
    <div className="note-editor">
      <EditorToolbar
        preview={preview}
        searching={searching}
        onRun={editor.run}
        onDialog={openDialog}
        onSearch={() => {
          openDialog(null);
          setSearching((s) => !s);
        }}
        onPreview={() => setPreview((p) => !p)}
        onImages={(files) => void images.attachImages(files)}
      />
      {images.error && (
        <p className="editor-dialog-error" role="alert">
          {images.error}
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
            onEmbed={(ref) => editor.run((t, s, e) => insertEmbeds(t, s, e, [ref]))}
            onLink={(ref) => editor.run((t, s, e) => insertWikiLink(t, s, e, ref))}
            onOpen={openPassage}
            onClose={() => setSearching(false)}
          />
        )}
      </div>
      <Dictation onText={(text) => editor.run((t, s, e) => insertDictation(t, s, e, text))} />
      <p className="note-editor-hint">
        **negrito**, *itálico*, “- ” para tópicos, [[João 3:16]] liga uma passagem e ![[João 3:16-18]] embute os versículos.
      </p>
      {dialogs.dialog === 'link' && (
        <LinkDialog onInsert={(address) => insert((t, s, e) => insertLink(t, s, e, address))} onClose={closeDialog} />
      )}
      {dialogs.dialog === 'verses' && (
        <VersesDialog
          book={props.book}
          chapter={props.chapter}
          version={version}
          onInsert={(refs) => insert((t, s, e) => insertEmbeds(t, s, e, refs))}
          onClose={closeDialog}
        />
      )}
      {dialogs.dialog === 'audio' && (
        <AudioDialog
          onAttached={(record) => insert((t, s, e) => insertAttachment(t, s, e, record.id, record.name))}
          onClose={closeDialog}
        />
      )}
      {dialogs.dialog === 'book' && (
        <BookDialog onInsert={(block) => insert((t, s, e) => insertBlock(t, s, e, block))} onClose={closeDialog} />
      )}
    </div>
  );
}
