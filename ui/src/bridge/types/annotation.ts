// Ink strokes as stored.

export interface InkStroke {
  id: string;
  book: number;
  chapter: number;
  verse: number;
  kind: 'pen' | 'sticker';
  color: string;
  width: number;
  data: string;
}
