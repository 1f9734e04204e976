// Search over Scripture and notes, and the ask panel's answer with its sources.
import type { ReferenceText } from './reader';

export interface SearchHit {
  title: string;
  ref: string;
  snippet: string;
}

export interface SearchResult {
  reference: ReferenceText | null;
  verses: (SearchHit & { translationId: string })[];
  notes: (SearchHit & { id: string })[];
}

export interface AskSource {
  n: number;
  kind: 'passage' | 'verse' | 'note';
  ref: string;
  title: string;
  text: string;
}

export interface AskResult {
  question: string;
  versionId: string | null;
  sources: AskSource[];
  answer: string | null;
  cited: number[];
  notice: string | null;
}
