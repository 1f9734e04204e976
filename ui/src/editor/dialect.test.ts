import { describe, expect, it } from 'vitest';

import { type Block, type Inline, linkInsides, parseBody, parseInline } from './dialect';
import type { LinkMeaning } from '../bridge/types/text';

// What the core answers for the insides these cases use (its own tests cover the rules).
const meanings: Record<string, LinkMeaning | null> = {
  'Romanos 8:1': {
    kind: 'passage',
    label: 'Romanos 8:1',
    book: 45,
    chapter: 8,
    verseStart: 1,
    verseEnd: 1,
    ref: 'Romanos 8:1',
  },
  'João 3:16-18': {
    kind: 'passage',
    label: 'João 3:16-18',
    book: 43,
    chapter: 3,
    verseStart: 16,
    verseEnd: 18,
    ref: 'João 3:16-18',
  },
  'Salmos 23': {
    kind: 'passage',
    label: 'Salmos 23',
    book: 19,
    chapter: 23,
    verseStart: null,
    verseEnd: null,
    ref: 'Salmos 23',
  },
  'Romanos 8:1|a nova vida': {
    kind: 'passage',
    label: 'a nova vida',
    book: 45,
    chapter: 8,
    verseStart: 1,
    verseEnd: 1,
    ref: 'Romanos 8:1',
  },
  Graça: { kind: 'topic', label: 'Graça', topic: 'Graça', key: 'graca' },
  ' |x': null,
};
const resolve = (inside: string) => meanings[inside];

// Runs in a compact notation: B(..) bold, I italic, U underline, S strike, M mark, `code`,
// F:face(..), L<address>(..), P<reference|label> passage, T<topic|label> topic.
function show(runs: Inline[]): string {
  return runs
    .map((r) => {
      switch (r.type) {
        case 'text':
          return r.text;
        case 'code':
          return '`' + r.text + '`';
        case 'wiki':
          return r.link.kind === 'passage' ? `P<${r.link.reference}|${r.link.label}>` : `T<${r.link.topic}|${r.link.label}>`;
        case 'font':
          return `F:${r.face}(${show(r.children)})`;
        case 'link':
          return `L<${r.address}>(${show(r.children)})`;
        default:
          return { bold: 'B', italic: 'I', underline: 'U', strike: 'S', mark: 'M' }[r.type] + `(${show(r.children)})`;
      }
    })
    .join('');
}

function showBlock(b: Block): string {
  switch (b.type) {
    case 'paragraph':
      return 'p:' + b.lines.map(show).join('/');
    case 'quote':
      return 'q:' + b.lines.map(show).join('/');
    case 'heading':
      return `h${b.level}:` + show(b.runs);
    case 'item':
      return `${b.kind}${b.n ?? ''}${b.done ? 'x' : ''}@${b.depth}:` + show(b.runs);
    case 'rule':
      return 'rule';
    case 'attachment':
      return `att:${b.id}:${b.caption}`;
    case 'embed':
      return `embed:${b.reference}:${b.book}/${b.chapter}/${b.verseStart}-${b.verseEnd}`;
  }
}

describe('inline runs', () => {
  it.each([
    ['**a**b', 'B(a)b'],
    ['** a**', '** a**'],
    ['**a **', '**a **'],
    ['snake_case_word', 'snake_case_word'],
    ['_itálico_ e _outro_.', 'I(itálico) e I(outro).'],
    ['2*3*4', '2I(3)4'],
    ['* a*', '* a*'],
    ['\\*x\\*', '*x*'],
    ['\\a \\\\', '\\a \\'],
    ['~~fora~~ e ==luz==', 'S(fora) e M(luz)'],
    ['**negrito *dentro***', 'B(negrito *dentro)*'],
    ['**negrito _dentro_**', 'B(negrito I(dentro))'],
    ['`**cru**` x', '`**cru**` x'],
    ['``', '``'],
    ['`a\nb`', '`a\nb`'],
    ['<u>sub</u> <u></u>', 'U(sub) <u></u>'],
    ['<font=hand>mão</font> <font=comic>x</font>', 'F:hand(mão) <font=comic>x</font>'],
    ['**a\nb**', '**a\nb**'],
    ['[[Romanos 8:1]] e [[Graça]]', 'P<Romanos 8:1|Romanos 8:1> e T<Graça|Graça>'],
    ['[[Romanos 8:1|a nova vida]]', 'P<Romanos 8:1|a nova vida>'],
    ['[[ |x]]', '[[ |x]]'],
    ['[site](https://a.org/x) [mal](javascript:alert)', 'L<https://a.org/x>(site) [mal](javascript:alert)'],
    ['[**forte**](MAILTO:a@b.c)', 'L<MAILTO:a@b.c>(B(forte))'],
    ['[cap](livro:abc/3)', 'L<livro:abc/3>(cap)'],
    ['veja https://a.org/x?y=1. Fim', 'veja L<https://a.org/x?y=1>(https://a.org/x?y=1). Fim'],
    ['(https://a.org/b)', '(L<https://a.org/b>(https://a.org/b))'],
    ['xhttps://a.org', 'xhttps://a.org'],
  ])('%j reads as %j', (text, expected) => {
    expect(show(parseInline(text, resolve))).toBe(expected);
  });

  it('treats a link whose meaning is not known yet as plain text', () => {
    expect(show(parseInline('[[Novo]]', () => undefined))).toBe('[[Novo]]');
  });
});

describe('blocks', () => {
  it.each([
    ['um\ndois\n\ntrês', ['p:um/dois', 'p:três']],
    ['um\r\ndois\rtrês   ', ['p:um/dois/três']],
    ['texto\n> citado\n>junto\nfora', ['p:texto', 'q:citado/junto', 'p:fora']],
    ['> a\n\n> b', ['q:a', 'q:b']],
    ['---\n***\n___\n--', ['rule', 'rule', 'rule', 'p:--']],
    ['# Um\n## Dois\n### Três\n#### Quatro\n#sem', ['h1:Um', 'h2:Dois', 'h3:Três', 'p:#### Quatro/#sem']],
    ['- a\n  * b\n\t+ c\n              - fundo', ['bullet@0:a', 'bullet@1:b', 'bullet@1:c', 'bullet@6:fundo']],
    ['- [ ] fazer\n* [x] feito\n- [X] também', ['task@0:fazer', 'taskx@0:feito', 'taskx@0:também']],
    ['1. um\n3) três\n1234567. não', ['number1@0:um', 'number3@0:três', 'p:1234567. não']],
    ['texto\n- item\ncontinua', ['p:texto', 'bullet@0:item', 'p:continua']],
    ['![Foto do culto ](anexo:abc123def)', ['att:abc123def:Foto do culto']],
    ['![](anexo:abc12)', ['p:![](anexo:abc12)']],
    ['![x](anexo:../../etc)', ['p:![x](anexo:../../etc)']],
    ['![[João 3:16-18]]', ['embed:João 3:16-18:43/3/16-18']],
    ['![[Salmos 23]]', ['embed:Salmos 23:19/23/null-null']],
    ['![[Graça]]', ['p:!T<Graça|Graça>']],
    ['![[Romanos 8:1|a nova vida]]', ['p:!P<Romanos 8:1|a nova vida>']],
    ['> q\n![[Romanos 8:1]]\ndepois', ['q:q', 'embed:Romanos 8:1:45/8/1-1', 'p:depois']],
  ])('%j', (body, expected) => {
    expect(parseBody(body, resolve).map(showBlock)).toEqual(expected);
  });

  it('reads a 200,000-character body', () => {
    const line = '**forte** e _leve_ com [[Graça]] e 2*3*4 sem fim ** * _ ~~ ==\n';
    const body = line.repeat(Math.ceil(200_000 / line.length));
    expect(parseBody(body, resolve)).toHaveLength(1);
  });
});

describe('linkInsides', () => {
  it('lists every inside once, embeds included, in order', () => {
    expect(linkInsides('[[b]] ![[a]]\n[[b]] [[]] [[x\ny]] [[c|d]]')).toEqual(['b', 'a', 'c|d']);
  });
});
