import { describe, expect, it } from 'vitest';

import { authorDisplay, joinParts, kindGroups, languageCounts, readLast, readPosition } from './catalogue';
import type { BookInfo } from '../bridge/types/books';

const GROUPS: Record<string, string> = { creed: 'Credos', confession: 'Confissões', catechism: 'Catecismos', sermons: 'Sermões' };
const book = (id: string, author: string, lang = 'en', langName = 'Inglês', category = ''): BookInfo => ({
  id,
  title: id,
  author,
  lang,
  langName,
  year: null,
  series: null,
  category,
  categoryName: '',
  categoryGroup: GROUPS[category] ?? 'Outros livros',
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

  it('groups books by kind in reading order, titles in pt-BR order with numbers by value', () => {
    const b = (title: string, category: string) => book(title, 'x', 'en', 'Inglês', category);
    const groups = kindGroups([
      b('Sermões de 1855', 'sermons'),
      b('Zwingli 67 Articles', 'confession'),
      b('Poema', ''),
      b('Westminster Shorter Catechism', 'catechism'),
      b('1689 London Baptist Confession', 'confession'),
      b('Ábila', 'confession'),
      b('Nicene Creed', 'creed'),
      b('Catecismo 10', 'catechism'),
      b('Catecismo 9', 'catechism'),
    ]);
    expect(groups.map((g) => [g.heading, g.books.map((x) => x.title)])).toEqual([
      ['Credos', ['Nicene Creed']],
      ['Confissões', ['1689 London Baptist Confession', 'Ábila', 'Zwingli 67 Articles']],
      ['Catecismos', ['Catecismo 9', 'Catecismo 10', 'Westminster Shorter Catechism']],
      ['Sermões', ['Sermões de 1855']],
      ['Outros livros', ['Poema']],
    ]);
  });

  it.each([
    [['Nicene Creed', '', 'Inglês'], 'Nicene Creed · Inglês'],
    [['', null, 1647, undefined], '1647'],
    [[], ''],
  ])('the parts %j read %j', (parts, line) => {
    expect(joinParts(...parts)).toBe(line);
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
