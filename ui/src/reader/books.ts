// How the reader names a testament, and the books it sets as poetry.
import type { Testament } from '../bridge/types/reader';

export const TESTAMENT_LABEL: Record<Testament, string> = {
  OT: 'Antigo Testamento',
  NT: 'Novo Testamento',
  DC: 'Deuterocanônicos',
};

export const POETRY_BOOKS: readonly number[] = [19, 20, 22, 25];

export interface PassageRequest {
  ref: string | undefined;
  version: string | null;
  parallel: string[];
}

// A chapter or the selected verses of one chapter.
export interface VersesRequest {
  book: number;
  chapter: number;
  verses?: number[];
}

// The stored form ("Romanos 8:1-2, 4") and the display form ("Romanos 8:1–2, 4").
export interface ReferenceText {
  ref: string;
  title: string;
}
