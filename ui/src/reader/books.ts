// How the reader names a testament, and the books it sets as poetry.
import type { Testament } from '../bridge/types/reader';

export const TESTAMENT_LABEL: Record<Testament, string> = {
  OT: 'Antigo Testamento',
  NT: 'Novo Testamento',
  DC: 'Deuterocanônicos',
};

export const POETRY_BOOKS: readonly number[] = [19, 20, 22, 25];
