import { describe, expect, it } from 'vitest';

import { authorDisplay, authorGroups, languageCounts, readLast, readPosition } from './catalogue';
import type { BookInfo } from '../bridge/types/books';

const book = (id: string, author: string, lang = 'en', langName = 'Inglês'): BookInfo => ({
  id,
  title: id,
  author,
  lang,
  langName,
  year: null,
  series: null,
  description: '',
  license: '',
  attribution: '',
  sourceUrl: '',
  sections: 1,
});

describe('book catalogue', () => {
  it.each([
    ['John Calvin (1509-1564)', 'John Calvin'],
    ['John Calvin', 'John Calvin'],
    ['(anônimo)', '(anônimo)'],
    ['  Westminster Assembly ', 'Westminster Assembly'],
  ])('%j is shown as %j', (author, shown) => {
    expect(authorDisplay(author)).toBe(shown);
  });

  it('groups an author with and without life dates together, in pt-BR order', () => {
    const groups = authorGroups([
      book('a', 'Zwingli'),
      book('b', 'João Calvino (1509-1564)'),
      book('c', 'João Calvino'),
      book('d', 'Ábila'),
    ]);
    expect(groups.map((g) => [g.author, g.books.map((b) => b.id)])).toEqual([
      ['Ábila', ['d']],
      ['João Calvino', ['b', 'c']],
      ['Zwingli', ['a']],
    ]);
  });

  it('lists languages with the most books first', () => {
    const counts = languageCounts([book('a', 'x', 'pt', 'Português'), book('b', 'x'), book('c', 'x')]);
    expect(counts.map((c) => [c.name, c.count])).toEqual([
      ['Inglês', 2],
      ['Português', 1],
    ]);
  });

  it.each([
    ['{"ebook":"wcf","seq":12}', { ebook: 'wcf', seq: 12 }],
    ['{"ebook":"wcf","seq":0}', null],
    ['{"ebook":7,"seq":1}', null],
    ['not json', null],
    [null, null],
  ])('the stored last section %j reads as %j', (stored, last) => {
    expect(readLast(stored)).toEqual(last);
  });

  it.each([
    ['12', 12],
    ['0', null],
    ['-3', null],
    ['1e3', null],
    [null, null],
  ])('the stored position %j reads as %j', (stored, seq) => {
    expect(readPosition(stored)).toBe(seq);
  });
});
