// Every editing command of the note editor as a pure function of the text and the selection,
// returning the new text and selection. The editor applies the result.
import { ATTACHMENT_MAX_CAPTION, type FontFace, LINK_SCHEMES } from './dialect';

export interface Edit {
  text: string;
  start: number;
  end: number;
}

export type InlineKind = 'bold' | 'italic' | 'underline' | 'strike' | 'mark' | 'code';
export type LineKind = 'h1' | 'h2' | 'h3' | 'bullet' | 'number' | 'task' | 'quote';

const MARKERS: Record<InlineKind, [string, string]> = {
  bold: ['**', '**'],
  italic: ['*', '*'],
  underline: ['<u>', '</u>'],
  strike: ['~~', '~~'],
  mark: ['==', '=='],
  code: ['`', '`'],
};

// The selection inside the text, start before end.
function ordered(text: string, start: number, end: number): [number, number] {
  const clamp = (n: number) => Math.max(0, Math.min(text.length, n));
  const [a, b] = [clamp(start), clamp(end)];
  return a <= b ? [a, b] : [b, a];
}

function replace(text: string, from: number, to: number, by: string): string {
  return text.slice(0, from) + by + text.slice(to);
}

const lineStart = (text: string, at: number) => text.lastIndexOf('\n', at - 1) + 1;
function lineEnd(text: string, at: number): number {
  const k = text.indexOf('\n', at);
  return k < 0 ? text.length : k;
}

export function toggleInline(text: string, start: number, end: number, kind: InlineKind): Edit {
  const [s, e] = ordered(text, start, end);
  const [open, close] = MARKERS[kind];
  if (text.slice(s - open.length, s) === open && s >= open.length && text.startsWith(close, e)) {
    const inner = replace(replace(text, e, e + close.length, ''), s - open.length, s, '');
    return { text: inner, start: s - open.length, end: e - open.length };
  }
  const selected = text.slice(s, e);
  if (selected.length >= open.length + close.length && selected.startsWith(open) && selected.endsWith(close)) {
    const inner = selected.slice(open.length, selected.length - close.length);
    return { text: replace(text, s, e, inner), start: s, end: s + inner.length };
  }
  if (s === e) return { text: replace(text, s, e, open + close), start: s + open.length, end: s + open.length };
  const wrapped = selected
    .split('\n')
    .map((line) => {
      const m = /^(\s*)(.*?)(\s*)$/.exec(line)!;
      return m[2] === '' ? line : m[1] + open + m[2] + close + m[3];
    })
    .join('\n');
  return { text: replace(text, s, e, wrapped), start: s, end: s + wrapped.length };
}

const FONT_OPEN_BEFORE = /<font=(serif|sans|mono|hand)>$/;
const FONT_SPAN = /^<font=(serif|sans|mono|hand)>([\s\S]*)<\/font>$/;
const FONT_CLOSE = '</font>';

export function setFont(text: string, start: number, end: number, face: FontFace | null): Edit {
  const [s, e] = ordered(text, start, end);
  const selected = text.slice(s, e);
  let from = s;
  let to = e;
  let content = selected;
  let inSpan = false;
  const before = FONT_OPEN_BEFORE.exec(text.slice(Math.max(0, s - 20), s));
  const whole = FONT_SPAN.exec(selected);
  if (before && text.startsWith(FONT_CLOSE, e)) {
    from = s - before[0].length;
    to = e + FONT_CLOSE.length;
    inSpan = true;
  } else if (whole) {
    content = whole[2];
    inSpan = true;
  }
  if (face === null) {
    if (!inSpan) return { text, start: s, end: e };
    return { text: replace(text, from, to, content), start: from, end: from + content.length };
  }
  const open = `<font=${face}>`;
  const span = open + content + FONT_CLOSE;
  if (content === '') return { text: replace(text, from, to, span), start: from + open.length, end: from + open.length };
  return { text: replace(text, from, to, span), start: from, end: from + span.length };
}

export function isLinkAddress(address: string): boolean {
  return LINK_SCHEMES.test(address);
}

export function insertLink(text: string, start: number, end: number, address: string): Edit {
  const [s, e] = ordered(text, start, end);
  if (!isLinkAddress(address)) return { text, start: s, end: e };
  const link = `[${text.slice(s, e) || address}](${address})`;
  return { text: replace(text, s, e, link), start: s, end: s + link.length };
}

const HEADING_PREFIX = /^(#{1,3}) /;
const TASK_PREFIX = /^([ \t]*)([-*+]) \[[ xX]\] /;
const BULLET_PREFIX = /^([ \t]*)([-*+]) (?!\[[ xX]\] )/;
const NUMBER_PREFIX = /^([ \t]*)(\d{1,6})([.)]) /;
const QUOTE_PREFIX = /^> ?/;

function carries(kind: LineKind, line: string): boolean {
  switch (kind) {
    case 'h1':
    case 'h2':
    case 'h3':
      return HEADING_PREFIX.exec(line)?.[1].length === Number(kind[1]);
    case 'bullet':
      return BULLET_PREFIX.test(line);
    case 'number':
      return NUMBER_PREFIX.test(line);
    case 'task':
      return TASK_PREFIX.test(line);
    case 'quote':
      return QUOTE_PREFIX.test(line);
  }
}

// The line without any recognised prefix; list prefixes keep the indentation.
function stripPrefix(line: string): string {
  for (const re of [TASK_PREFIX, BULLET_PREFIX, NUMBER_PREFIX]) {
    const m = re.exec(line);
    if (m) return m[1] + line.slice(m[0].length);
  }
  const heading = HEADING_PREFIX.exec(line) ?? QUOTE_PREFIX.exec(line);
  return heading ? line.slice(heading[0].length) : line;
}

export function toggleLinePrefix(text: string, start: number, end: number, kind: LineKind): Edit {
  const [s, e] = ordered(text, start, end);
  const from = lineStart(text, s);
  const to = lineEnd(text, e);
  const lines = text.slice(from, to).split('\n');
  const blank = (line: string) => line.trim() === '';
  const remove = lines.every((line) => blank(line) || carries(kind, line));
  let k = 0;
  const changed = lines.map((line) => {
    if (blank(line)) return line;
    const bare = stripPrefix(line);
    if (remove) return bare;
    const indent = /^[ \t]*/.exec(bare)![0];
    const rest = bare.slice(indent.length);
    switch (kind) {
      case 'h1':
      case 'h2':
      case 'h3':
        return '#'.repeat(Number(kind[1])) + ' ' + bare.trim();
      case 'bullet':
        return indent + '- ' + rest;
      case 'task':
        return indent + '- [ ] ' + rest;
      case 'number':
        return indent + `${++k}. ` + rest;
      case 'quote':
        return '> ' + rest;
    }
  });
  const joined = changed.join('\n');
  return { text: replace(text, from, to, joined), start: from, end: from + joined.length };
}

const TASK_LINE = /^([ \t]*)([-*+]) \[[ xX]\] (.*)$/;
const BULLET_LINE = /^([ \t]*)([-*+]) (.*)$/;
const NUMBER_LINE = /^([ \t]*)(\d{1,6})([.)]) (.*)$/;
const QUOTE_LINE = /^> ?(.*)$/;

// Enter: continues the list or quote of the caret's line, or ends it when its item is empty.
export function continueList(text: string, start: number, end: number): Edit {
  const [s, e] = ordered(text, start, end);
  const breakLine = () => ({ text: replace(text, s, e, '\n'), start: s + 1, end: s + 1 });
  if (s !== e || lineEnd(text, s) !== s) return breakLine();
  const from = lineStart(text, s);
  const line = text.slice(from, s);
  let m: RegExpExecArray | null;
  let next: string;
  let rest: string;
  if ((m = TASK_LINE.exec(line))) [next, rest] = [`${m[1]}${m[2]} [ ] `, m[3]];
  else if ((m = BULLET_LINE.exec(line))) [next, rest] = [`${m[1]}${m[2]} `, m[3]];
  else if ((m = NUMBER_LINE.exec(line))) [next, rest] = [`${m[1]}${Number(m[2]) + 1}${m[3]} `, m[4]];
  else if ((m = QUOTE_LINE.exec(line))) [next, rest] = ['> ', m[1]];
  else return breakLine();
  if (rest.trim() === '') return { text: replace(text, from, s, ''), start: from, end: from };
  const inserted = '\n' + next;
  return { text: replace(text, s, s, inserted), start: s + inserted.length, end: s + inserted.length };
}

// "2. 2. " or "- - " at a line's start: a list marker typed after the one Enter continued.
const DOUBLED_MARKER = /^([ \t]*)(?:\d{1,6}[.)] (\d{1,6}[.)])|[-*+] ([-*+])) $/;

// Typing `typed` over the selection. After Enter continues a list, a user who types the item's
// marker anyway ("2. " after the editor's "2. ") means one marker: the typed one replaces the
// continued one. Null when the typing is plain text (the editor inserts it itself).
export function typeOverMarker(text: string, start: number, end: number, typed: string): Edit | null {
  const [s, e] = ordered(text, start, end);
  if (!typed.endsWith(' ') || lineEnd(text, e) !== e) return null;
  const from = lineStart(text, s);
  const m = DOUBLED_MARKER.exec(text.slice(from, s) + typed);
  if (!m) return null;
  const line = `${m[1]}${m[2] ?? m[3]} `;
  return { text: replace(text, from, e, line), start: from + line.length, end: from + line.length };
}

// Whole lines after the caret's line: the caret moves to that line's end, a line break ends it
// when it has text, the lines follow with a break, and the break that followed the caret's line
// is taken in so that no empty line appears.
function insertLines(text: string, end: number, lines: string[]): Edit {
  const at = lineEnd(text, end);
  const inserted = (at > lineStart(text, at) ? '\n' : '') + lines.join('\n') + '\n';
  const consumed = text[at] === '\n' ? 1 : 0;
  const caret = at + inserted.length;
  return { text: replace(text, at, at + consumed, inserted), start: caret, end: caret };
}

export function insertEmbeds(text: string, start: number, end: number, references: string[]): Edit {
  const [, e] = ordered(text, start, end);
  if (references.length === 0) return { text, start, end };
  return insertLines(
    text,
    e,
    references.map((r) => `![[${r}]]`),
  );
}

// Toggled verses of the "Inserir versículos" dialog as runs of consecutive numbers.
export function verseRuns(verses: number[]): number[][] {
  const runs: number[][] = [];
  for (const v of [...verses].sort((a, b) => a - b)) {
    const last = runs[runs.length - 1];
    if (last && last[last.length - 1] === v - 1) last.push(v);
    else runs.push([v]);
  }
  return runs;
}

// The caption an attached file gets: its name without the extension, brackets and line breaks
// made spaces, trimmed, at most 200 characters.
export function attachmentCaption(name: string): string {
  const dot = name.lastIndexOf('.');
  const base = dot > 0 ? name.slice(0, dot) : name;
  return base
    .replace(/[[\]\r\n]/g, ' ')
    .trim()
    .slice(0, ATTACHMENT_MAX_CAPTION);
}

export function insertAttachment(text: string, start: number, end: number, id: string, name: string): Edit {
  const [, e] = ordered(text, start, end);
  return insertLines(text, e, [`![${attachmentCaption(name)}](anexo:${id})`]);
}

export function insertBlock(text: string, start: number, end: number, block: string): Edit {
  const [, e] = ordered(text, start, end);
  const at = lineEnd(text, e);
  const inserted = (at > lineStart(text, at) ? '\n\n' : '') + block.replace(/[\r\n]+$/, '') + '\n';
  return { text: replace(text, at, at, inserted), start: at + inserted.length, end: at + inserted.length };
}

export function insertWikiLink(text: string, start: number, end: number, reference: string): Edit {
  const [s, e] = ordered(text, start, end);
  const selected = text.slice(s, e);
  const link = selected !== '' && selected !== reference ? `[[${reference}|${selected}]]` : `[[${reference}]]`;
  return { text: replace(text, s, e, link), start: s + link.length, end: s + link.length };
}

export function insertDictation(text: string, start: number, end: number, spoken: string): Edit {
  const [s, e] = ordered(text, start, end);
  let words = spoken.replace(/\s+/g, ' ').trim();
  if (words === '') return { text, start: s, end: e };
  const before = text.slice(0, s);
  const after = text.slice(e);
  const settled = before.replace(/ +$/, '');
  if (settled === '' || /[.!?…\n]$/.test(settled)) words = words[0].toLocaleUpperCase('pt-BR') + words.slice(1);
  const lead = s === 0 || /\s$/.test(before) ? '' : ' ';
  const trail = after === '' || /^[\s.,;:!?…)]/.test(after) ? '' : ' ';
  const caret = s + lead.length + words.length;
  return { text: before + lead + words + trail + after, start: caret, end: caret };
}

// The quotation block of paragraphs chosen from a book section.
export function bookQuotation(
  paragraphs: string[],
  quote: { author: string; bookTitle: string; sectionTitle: string; bookId: string; seq: number },
): string {
  const tidy = (s: string) =>
    s
      .replace(/[[\]\r\n]/g, ' ')
      .replace(/\s+/g, ' ')
      .trim();
  const body = paragraphs
    .map((p) => p.replace(/\r\n|\r|\n/g, ' '))
    .join('\n\n')
    .split('\n')
    .map((line) => (line.trim() === '' ? '' : '> ' + line.trim()));
  let attribution = [quote.author, quote.bookTitle].map(tidy).filter(Boolean).join(', ');
  if (quote.sectionTitle !== quote.bookTitle && tidy(quote.sectionTitle)) attribution += `, ${tidy(quote.sectionTitle)}`;
  return [...body, `> — [${attribution}](livro:${quote.bookId}/${quote.seq})`].join('\n');
}
