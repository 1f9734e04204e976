// The book records as the core sends them.

export interface BookInfo {
  id: string;
  title: string;
  author: string;
  lang: string;
  langName: string;
  year: number | null;
  series: string | null;
  // creed, confession, catechism, sermons or empty; the Portuguese word for it ("Catecismo", empty
  // without one) and the heading of its group in the catalogue ("Catecismos", "Outros livros")
  category: string;
  categoryName: string;
  categoryGroup: string;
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
