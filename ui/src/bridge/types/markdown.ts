// What crosses the bridge for the notes as a Markdown folder (exportNotesMarkdown and
// importNotesMarkdown in the core): the reports of an export and of an import.

export interface MarkdownExport {
  notes: number;
  attachments: number;
  // The name of the folder (or of the .zip's top folder) written.
  folder: string;
  // One Portuguese line per attachment that could not be copied.
  problems: string[];
  // "12 notas exportadas para Kalamo notas 2027-01-04.", or "12 notas e 3 anexos exportados para …"
  message: string;
}

// Browser mode's download: the export as a .zip in base64.
export interface MarkdownZipExport extends MarkdownExport {
  name: string;
  data: string;
}

export interface MarkdownMergeCounts {
  added: number;
  updated: number;
  deleted: number;
  kept: number;
}

export interface MarkdownImport {
  merge: Record<'notes' | 'marks' | 'textMarks' | 'prefs' | 'plans' | 'planDays' | 'attachments' | 'inks', MarkdownMergeCounts>;
  // Markdown files read.
  files: number;
  // One Portuguese line per file left out, link refused or note kept over its file.
  problems: string[];
  // The merge summary: "2 notas novas, 1 nota atualizada."
  message: string;
}

export interface NotesFolderState {
  // Whether this program has a folder chooser (the desktop program).
  available: boolean;
  // The folder chosen last.
  name: string | null;
}
