import { describe, expect, it } from 'vitest';

import {
  bookQuotation,
  continueList,
  type Edit,
  insertAttachment,
  insertBlock,
  insertDictation,
  insertEmbeds,
  insertLink,
  insertWikiLink,
  setFont,
  toggleInline,
  toggleLinePrefix,
  typeOverMarker,
} from './commands';

// Cases write the selection into the text: "‹" and "›" around a selection, "¦" for a caret.
function at(marked: string): Edit {
  const caret = marked.indexOf('¦');
  if (caret >= 0) return { text: marked.replace('¦', ''), start: caret, end: caret };
  const start = marked.indexOf('‹');
  const end = marked.indexOf('›') - 1;
  return { text: marked.replace('‹', '').replace('›', ''), start, end };
}

function mark(edit: Edit): string {
  const { text, start, end } = edit;
  if (start === end) return text.slice(0, start) + '¦' + text.slice(start);
  return text.slice(0, start) + '‹' + text.slice(start, end) + '›' + text.slice(end);
}

function run(marked: string, command: (text: string, start: number, end: number) => Edit): string {
  const { text, start, end } = at(marked);
  return mark(command(text, start, end));
}

describe('toggleInline', () => {
  it.each([
    ['a¦b', 'bold', 'a**¦**b'],
    ['a**¦**b', 'bold', 'a¦b'],
    ['um ‹dois› três', 'bold', 'um ‹**dois**› três'],
    ['um **‹dois›** três', 'bold', 'um ‹dois› três'],
    ['um ‹**dois**› três', 'bold', 'um ‹dois› três'],
    ['‹ um \n\n  dois›', 'italic', '‹ *um* \n\n  *dois*›'],
    ['‹x›', 'underline', '‹<u>x</u>›'],
    ['<u>‹x›</u>', 'underline', '‹x›'],
    ['‹x›', 'strike', '‹~~x~~›'],
    ['‹x›', 'mark', '‹==x==›'],
    ['‹x›', 'code', '‹`x`›'],
    ['**‹x›', 'bold', '**‹**x**›'],
  ] as const)('%j %s → %j', (input, kind, expected) => {
    expect(run(input, (t, s, e) => toggleInline(t, s, e, kind))).toBe(expected);
  });

  it('orders and clamps a reversed selection', () => {
    expect(mark(toggleInline('abc', 99, 1, 'bold'))).toBe('a‹**bc**›');
  });
});

describe('setFont', () => {
  it.each([
    ['a‹bc›', 'serif', 'a‹<font=serif>bc</font>›'],
    ['a¦', 'hand', 'a<font=hand>¦</font>'],
    ['<font=serif>‹bc›</font>', 'mono', '‹<font=mono>bc</font>›'],
    ['‹<font=serif>bc</font>›', 'sans', '‹<font=sans>bc</font>›'],
    ['<font=serif>‹bc›</font>!', null, '‹bc›!'],
    ['‹<font=serif>bc</font>›', null, '‹bc›'],
    ['a‹bc›', null, 'a‹bc›'],
  ] as const)('%j %s → %j', (input, face, expected) => {
    expect(run(input, (t, s, e) => setFont(t, s, e, face))).toBe(expected);
  });
});

describe('insertLink', () => {
  it.each([
    ['ver ‹site›', 'https://a.org', 'ver ‹[site](https://a.org)›'],
    ['ver ¦', 'mailto:a@b.c', 'ver ‹[mailto:a@b.c](mailto:a@b.c)›'],
    ['ver ‹site›', 'TEL:123', 'ver ‹[site](TEL:123)›'],
    ['ver ‹site›', 'javascript:alert(1)', 'ver ‹site›'],
    ['ver ‹site›', 'ftp://a', 'ver ‹site›'],
  ])('%j with %s → %j', (input, address, expected) => {
    expect(run(input, (t, s, e) => insertLink(t, s, e, address))).toBe(expected);
  });
});

describe('toggleLinePrefix', () => {
  it.each([
    ['‹a\n\nc›', 'bullet', '‹- a\n\n- c›'],
    ['‹- a\n\n- c›', 'number', '‹1. a\n\n2. c›'],
    ['‹1. a\n\n2. c›', 'number', '‹a\n\nc›'],
    ['x\nu‹m\ndo›is\ny', 'bullet', 'x\n‹- um\n- dois›\ny'],
    ['‹- a\n* b›', 'bullet', '‹a\nb›'],
    ['‹- a\nb›', 'bullet', '‹- a\n- b›'],
    ['  ‹item›', 'task', '‹  - [ ] item›'],
    ['‹- [x] feito›', 'task', '‹feito›'],
    ['‹- [x] feito›', 'bullet', '‹- feito›'],
    ['‹  título›', 'h2', '‹## título›'],
    ['‹# título›', 'h2', '‹## título›'],
    ['‹## título›', 'h2', '‹título›'],
    ['‹> citado\n>junto›', 'quote', '‹citado\njunto›'],
    ['‹- a›', 'quote', '‹> a›'],
    ['a¦', 'h1', '‹# a›'],
  ] as const)('%j %s → %j', (input, kind, expected) => {
    expect(run(input, (t, s, e) => toggleLinePrefix(t, s, e, kind))).toBe(expected);
  });
});

describe('continueList', () => {
  it.each([
    ['3) item¦', '3) item\n4) ¦'],
    ['- ¦', '¦'],
    ['x\n- ¦\ny', 'x\n¦\ny'],
    ['  * um¦', '  * um\n  * ¦'],
    ['- [x] feito¦', '- [x] feito\n- [ ] ¦'],
    ['+ [ ] ¦', '¦'],
    ['> dito¦', '> dito\n> ¦'],
    ['>¦', '¦'],
    ['999999. fim¦', '999999. fim\n1000000. ¦'],
    ['texto¦', 'texto\n¦'],
    ['- it¦em', '- it\n¦em'],
    ['- ‹item›', '- \n¦'],
    ['---¦', '---\n¦'],
  ])('%j → %j', (input, expected) => {
    expect(run(input, continueList)).toBe(expected);
  });
});

describe('typeOverMarker', () => {
  it.each([
    // Enter continued "1. a" with "2. "; typing "2. " keeps one marker.
    ['1. a\n2. 2.¦', ' ', '1. a\n2. ¦'],
    ['1. a\n2. 5)¦', ' ', '1. a\n5) ¦'],
    ['  - um\n  - -¦', ' ', '  - um\n  - ¦'],
    ['- um\n- *¦', ' ', '- um\n* ¦'],
    ['1. a\n2. ‹x›', ' ', null],
    ['2. 2.¦ fim', ' ', null],
    ['2. 2¦', ' ', null],
    ['2. ¦', '2', null],
    ['texto 2.¦', ' ', null],
    ['- [ ] -¦', ' ', null],
  ])('%j typing %j → %j', (input, typed, expected) => {
    const { text, start, end } = at(input);
    const edit = typeOverMarker(text, start, end, typed);
    expect(edit && mark(edit)).toBe(expected);
  });
});

describe('line insertions', () => {
  it.each([
    ['ab¦c\ndef', ['João 3:16'], 'abc\n![[João 3:16]]\n¦def'],
    ['abc¦', ['Romanos 8:1', 'Salmos 23'], 'abc\n![[Romanos 8:1]]\n![[Salmos 23]]\n¦'],
    ['¦', ['Salmos 23'], '![[Salmos 23]]\n¦'],
    ['a\n¦\nb', ['Salmos 23'], 'a\n![[Salmos 23]]\n¦b'],
  ])('insertEmbeds %j %j → %j', (input, refs, expected) => {
    expect(run(input, (t, s, e) => insertEmbeds(t, s, e, refs))).toBe(expected);
  });

  it.each([
    ['Foto do culto.jpg', 'x¦', 'x\n![Foto do culto](anexo:abc123)\n¦'],
    ['a[1]\nb.tar.gz', '¦', '![a 1  b.tar](anexo:abc123)\n¦'],
    ['semextensao', '¦', '![semextensao](anexo:abc123)\n¦'],
    ['x'.repeat(300) + '.png', '¦', `![${'x'.repeat(200)}](anexo:abc123)\n¦`],
  ])('insertAttachment %j in %j → %j', (name, input, expected) => {
    expect(run(input, (t, s, e) => insertAttachment(t, s, e, 'abc123', name))).toBe(expected);
  });

  it.each([
    ['abc¦\ndef', '> citado\n\n', 'abc\n\n> citado\n¦\ndef'],
    ['¦', '> citado', '> citado\n¦'],
  ])('insertBlock %j → %j', (input, block, expected) => {
    expect(run(input, (t, s, e) => insertBlock(t, s, e, block))).toBe(expected);
  });
});

describe('insertWikiLink', () => {
  it.each([
    ['ver ¦.', 'Romanos 8:1', 'ver [[Romanos 8:1]]¦.'],
    ['ver ‹a nova vida›', 'Romanos 8:1', 'ver [[Romanos 8:1|a nova vida]]¦'],
    ['ver ‹Romanos 8:1›', 'Romanos 8:1', 'ver [[Romanos 8:1]]¦'],
  ])('%j with %s → %j', (input, ref, expected) => {
    expect(run(input, (t, s, e) => insertWikiLink(t, s, e, ref))).toBe(expected);
  });
});

describe('insertDictation', () => {
  it.each([
    ['¦', '  olá   mundo ', 'Olá mundo¦'],
    ['Fim.  ¦', 'começo', 'Fim.  Começo¦'],
    ['Fim…¦', 'novo', 'Fim… Novo¦'],
    ['linha\n¦', 'nova', 'linha\nNova¦'],
    ['e então¦', 'veio', 'e então veio¦'],
    ['e ¦depois', 'agora', 'e agora¦ depois'],
    ['e ‹isto›, fim', 'aquilo', 'e aquilo¦, fim'],
    ['texto¦', '   ', 'texto¦'],
    ['(¦)', 'dentro', '( dentro¦)'],
  ])('%j + %j → %j', (input, spoken, expected) => {
    expect(run(input, (t, s, e) => insertDictation(t, s, e, spoken))).toBe(expected);
  });
});

describe('bookQuotation', () => {
  it('quotes the chosen paragraphs and credits the book and section', () => {
    expect(
      bookQuotation(['Primeiro\nparágrafo.', 'Segundo.'], {
        author: 'C. H.  [Spurgeon]',
        bookTitle: 'Manhã',
        sectionTitle: '1º de janeiro',
        bookId: 'manha',
        seq: 3,
      }),
    ).toBe('> Primeiro parágrafo.\n\n> Segundo.\n> — [C. H. Spurgeon, Manhã, 1º de janeiro](livro:manha/3)');
  });

  it('drops an empty author and a section titled like the book', () => {
    expect(bookQuotation(['x'], { author: '', bookTitle: 'Livro', sectionTitle: 'Livro', bookId: 'l', seq: 1 })).toBe(
      '> x\n> — [Livro](livro:l/1)',
    );
  });
});
