// The core's text services as the page sees their answers: references, link insides and snippets.

// What the core says one "[[X]]" inside means; null when it means nothing.
export type LinkMeaning =
  | {
      kind: 'passage';
      label: string;
      book: number;
      chapter: number | null;
      verseStart: number | null;
      verseEnd: number | null;
      ref: string;
    }
  | { kind: 'topic'; label: string; topic: string; key: string };

export interface ParsedReference {
  title: string; // display form of the passage as written ("Mateus 5–7")
  ref: string; // where the reader opens it: the passage, or its first chapter when it spans several
  verse: number | null; // first verse, when the text names one
}

// A snippet cut into plain and highlighted stretches.
export type SnippetSegment = { text: string; hit: boolean };
