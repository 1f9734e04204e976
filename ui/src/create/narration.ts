// What the listen player reads: narration items (a verse, a paragraph or a heading) and the
// chunks the core cuts them into, each of at most 200 characters and carrying its item's unit.

export interface NarrationItem {
  // A verse number, a paragraph index, or null for headings.
  unit: number | null;
  text: string;
}

export interface NarrationChunk {
  index: number;
  unit: number | null;
  text: string;
}
