import { describe, expect, it } from 'vitest';

import { lineView } from './liveSpans';

// A line as the live display shows it with the caret elsewhere: hidden markers dropped,
// replacements put in, styled stretches written style{text}, and the line kind in front.
function shown(line: string): string {
  const { kind, constructs } = lineView(line);
  const hidden = new Map<number, [number, string]>();
  const opens = new Map<number, string[]>();
  const closes = new Map<number, number>();
  for (const c of constructs) {
    c.hide.forEach(([a, b], k) => hidden.set(a, [b, k === 0 && c.replaceWith ? c.replaceWith : '']));
    if (c.style) {
      opens.set(c.style.from, [...(opens.get(c.style.from) ?? []), c.style.style]);
      closes.set(c.style.to, (closes.get(c.style.to) ?? 0) + 1);
    }
  }
  let out = kind ? `${kind}|` : '';
  for (let i = 0; i <= line.length;) {
    out += '}'.repeat(closes.get(i) ?? 0);
    for (const s of opens.get(i) ?? []) out += `${s}{`;
    const h = hidden.get(i);
    if (h) {
      out += h[1];
      i = Math.max(h[0], i + 1);
      continue;
    }
    if (i < line.length) out += line[i];
    i++;
  }
  return out;
}

describe('live display of a line', () => {
  it.each([
    ['**a** e *b*', 'bold{a} e italic{b}'],
    ['* item', '• item'],
    ['- [ ] fazer', 'task|☐ fazer'],
    ['- [x] feito', 'done|☑ feito'],
    ['12. doze', 'number{12.} doze'],
    ['## Título **forte**', 'h2|Título bold{forte}'],
    ['> dito', 'quote|dito'],
    ['-----', 'rule|'],
    ['ver [[Romanos 8:1]]', 'ver chip{Romanos 8:1}'],
    ['[site](https://a.org) [x](javascript:y)', 'link{site} [x](javascript:y)'],
    ['<font=hand>oi</font> <u>sub</u>', 'font-hand{oi} underline{sub}'],
    ['`**cru**`', 'code{**cru**}'],
    ['~~a~~ ==b==', 'strike{a} mark{b}'],
    ['** a** e * b*', '** a** e * b*'],
    ['![Foto](anexo:abc123)', 'attachment|chip{Foto}'],
    ['![](anexo:abc123)', 'attachment|![](anexo:abc123)'],
    ['![[João 3:16]]', 'embed|chip{João 3:16}'],
    // The saved note's reading: underscores, escapes and bare addresses are taken the same way.
    ['um _termo_ e snake_case_nome', 'um italic{termo} e snake_case_nome'],
    ['\\*não\\* é *sim*', '\\*não\\* é italic{sim}'],
    ['veja https://a.org/x.', 'veja link{https://a.org/x}.'],
    ['**_ambos_**', 'bold{italic{ambos}}'],
  ])('%j shows as %j', (line, expected) => {
    expect(shown(line)).toBe(expected);
  });

  it('names the attachment to preview below its line', () => {
    expect(lineView('![Foto](anexo:abc123)').attachment).toBe('abc123');
  });
});
