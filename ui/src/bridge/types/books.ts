// The book records as the core sends them.

export interface BookInfo {
  id: string;
  title: string;
  author: string;
  lang: string;
  langName: string;
  year: number | null;
  series: string | null;
  description: string;
  license: string;
  attribution: string;
  sourceUrl: string;
  sections: number;
}

export interface SectionEntry {
  seq: number;
  title: string;
  depth: number;
  chars: number;
}

export interface Section extends SectionEntry {
  ebook: string;
  ebookTitle: string;
  blocks: { k: string; t: string }[];
  previous: SectionEntry | null;
  next: SectionEntry | null;
}

export interface BookHit {
  ebook: string;
  ebookTitle: string;
  author: string;
  seq: number;
  title: string;
  snippet: string;
}
