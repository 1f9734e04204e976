// The note body view and the note editor, used by the notes screens and the verse tools.
export { NoteBody } from './NoteBody';
export type { NoteBodyProps } from './NoteBody';
export { NoteEditor } from './NoteEditor';
export type { NoteEditorHandle, NoteEditorProps } from './NoteEditor';
export { prefetchLinkMeanings } from './linkMeanings';
