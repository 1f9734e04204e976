// The note dialect: how a body is read into blocks and inline runs. Whether "[[X]]" is a passage
// or a topic is not decided here: the caller passes what the core said about each inside
// (see linkMeanings.ts), so this reader stays a pure, synchronous function of its input.
import type { LinkMeaning } from '../bridge/types/text';

// The meaning of an inside, null when it means nothing, undefined when not known yet.
export type LinkResolver = (inside: string) => LinkMeaning | null | undefined;

export type FontFace = 'serif' | 'sans' | 'mono' | 'hand';

export type WikiLink = { kind: 'passage'; label: string; reference: string } | { kind: 'topic'; label: string; topic: string; key: string };

export type Inline =
  | { type: 'text'; text: string }
  | { type: 'code'; text: string }
  | { type: 'bold' | 'italic' | 'underline' | 'strike' | 'mark'; children: Inline[] }
  | { type: 'font'; face: FontFace; children: Inline[] }
  | { type: 'link'; address: string; children: Inline[] }
  | { type: 'wiki'; link: WikiLink };

export type ListKind = 'bullet' | 'number' | 'task';

export type Block =
  | { type: 'paragraph'; lines: Inline[][] }
  | { type: 'heading'; level: 1 | 2 | 3; runs: Inline[] }
  | { type: 'item'; depth: number; kind: ListKind; n: number | null; done: boolean; runs: Inline[] }
  | { type: 'quote'; lines: Inline[][] }
  | { type: 'rule' }
  | { type: 'attachment'; id: string; caption: string }
  | {
      type: 'embed';
      reference: string;
      book: number;
      chapter: number | null;
      verseStart: number | null;
      verseEnd: number | null;
    };

export const ATTACHMENT_MAX_CAPTION = 200;
export const MAX_LIST_DEPTH = 6;

// Addresses a written link may have.
export const LINK_SCHEMES = /^(https?:\/\/|mailto:|tel:|livro:)/i;

const ESCAPABLE = new Set('\\`*_~=<>[]()!#-');
const URL_STOP = /[\s<>()[\]]/;
const URL_TRAIL = /[.,;:!?'"]/;
const WORD = /[\p{L}\p{N}]/u;
const SPACE = /\s/;

const isWord = (c: string | undefined) => c !== undefined && WORD.test(c);
const padded = (s: string) => s === '' || SPACE.test(s[0]) || SPACE.test(s[s.length - 1]);

// "[[X]]" insides: 1..120 characters without "[", "]" or a line break.
export const WIKI_LINK = /\[\[([^[\]\n\r]{1,120})\]\]/g;

export const ATTACHMENT_LINE = /^!\[([^\]\n]{0,200})\]\(anexo:([A-Za-z0-9_-]{6,64})\)$/;
export const EMBED_LINE = /^!\[\[([^[\]\n\r]{1,120})\]\]$/;

// The wiki run an inside reads as, if any.
export function wikiLink(meaning: LinkMeaning | null | undefined): WikiLink | null {
  if (!meaning) return null;
  return meaning.kind === 'passage'
    ? { kind: 'passage', label: meaning.label, reference: meaning.ref }
    : { kind: 'topic', label: meaning.label, topic: meaning.topic, key: meaning.key };
}

// Sticky forms, tried at one position of the text.
const WIKI_AT = /\[\[([^[\]\n\r]{1,120})\]\]/y;
const LINK_AT = /\[([^\]\n]+)\]\(([^)\s]+)\)/y;
const FONT_AT = /<font=(serif|sans|mono|hand)>/y;
const URL_AT = /https?:\/\//y;

function stickyAt(re: RegExp, s: string, i: number): RegExpExecArray | null {
  re.lastIndex = i;
  return re.exec(s);
}

// The first index in [from, end) where test holds, or -1.
function findIn(from: number, end: number, test: (k: number) => boolean): number {
  for (let k = from; k < end; k++) if (test(k)) return k;
  return -1;
}

// Where one inline construct stands in the text it was read from: [from, to) is the whole of
// it, `open` and `close` its markers (empty for a bare address). The editor's live display is
// drawn from these, so the editor and the saved note read the dialect the same way.
export interface InlineSpan {
  type: 'code' | 'bold' | 'italic' | 'underline' | 'strike' | 'mark' | 'font' | 'link' | 'url' | 'wiki';
  face?: FontFace;
  from: number;
  to: number;
  open: [number, number];
  close: [number, number];
}
type SpanListener = (span: InlineSpan) => void;

class InlineReader {
  private out: Inline[] = [];
  private plain = '';

  constructor(
    private readonly links: LinkResolver,
    private readonly spans: SpanListener | null = null,
    private readonly base = 0,
  ) {}

  // Reports a construct of the text being read: it starts at i, its opening marker is `open`
  // long, its closing one starts at closeAt and is closeLen long.
  private span(type: InlineSpan['type'], i: number, open: number, closeAt: number, closeLen: number, face?: FontFace) {
    if (!this.spans) return;
    const b = this.base;
    this.spans({
      type,
      ...(face ? { face } : {}),
      from: b + i,
      to: b + closeAt + closeLen,
      open: [b + i, b + i + open],
      close: [b + closeAt, b + closeAt + closeLen],
    });
  }

  read(s: string): Inline[] {
    let i = 0;
    let end = -1;
    while (i < s.length) {
      if (end < i) {
        end = s.indexOf('\n', i);
        if (end < 0) end = s.length;
      }
      const taken = this.at(s, i, end);
      if (taken > 0) i += taken;
      else this.plain += s[i++];
    }
    this.flush();
    return this.out;
  }

  private flush() {
    if (this.plain) this.out.push({ type: 'text', text: this.plain });
    this.plain = '';
  }

  private push(run: Inline) {
    this.flush();
    this.out.push(run);
  }

  private inner(s: string, from: number, to: number): Inline[] {
    return new InlineReader(this.links, this.spans, this.base + from).read(s.slice(from, to));
  }

  // The number of characters taken by a construct starting at i (its line ending at end), or 0.
  private at(s: string, i: number, end: number): number {
    const c = s[i];
    const closing = (marker: string, from: number) => findIn(from, end - marker.length + 1, (k) => s.startsWith(marker, k));
    if (c === '\\' && i + 1 < s.length && ESCAPABLE.has(s[i + 1])) {
      this.plain += s[i + 1];
      return 2;
    }
    if (c === '`') {
      const close = closing('`', i + 2);
      if (close < 0) return 0;
      this.span('code', i, 1, close, 1);
      this.push({ type: 'code', text: s.slice(i + 1, close) });
      return close + 1 - i;
    }
    if (c === '[') {
      const wiki = stickyAt(WIKI_AT, s, i);
      const link = wiki ? wikiLink(this.links(wiki[1])) : null;
      if (wiki && link) {
        this.span('wiki', i, 2, i + wiki[0].length - 2, 2);
        this.push({ type: 'wiki', link });
        return wiki[0].length;
      }
      const md = stickyAt(LINK_AT, s, i);
      if (md && LINK_SCHEMES.test(md[2])) {
        this.span('link', i, 1, i + 1 + md[1].length, md[0].length - 1 - md[1].length);
        this.push({ type: 'link', address: md[2], children: this.inner(s, i + 1, i + 1 + md[1].length) });
        return md[0].length;
      }
      return 0;
    }
    if (c === '*' || c === '~' || c === '=') {
      const pair = s.slice(i, i + 2);
      if (pair === '**' || pair === '~~' || pair === '==') {
        const close = closing(pair, i + 2);
        if (close >= 0 && !padded(s.slice(i + 2, close))) {
          const type = pair === '**' ? 'bold' : pair === '~~' ? 'strike' : 'mark';
          this.span(type, i, 2, close, 2);
          this.push({ type, children: this.inner(s, i + 2, close) });
          return close + 2 - i;
        }
      }
      if (c === '*' && s[i + 1] !== '*' && s[i - 1] !== '*') {
        const close = findIn(i + 1, end, (k) => s[k] === '*' && s[k - 1] !== '*' && s[k + 1] !== '*');
        if (close >= 0 && !padded(s.slice(i + 1, close))) {
          this.span('italic', i, 1, close, 1);
          this.push({ type: 'italic', children: this.inner(s, i + 1, close) });
          return close + 1 - i;
        }
      }
      return 0;
    }
    if (c === '_') {
      if (isWord(s[i - 1])) return 0;
      const close = findIn(i + 1, end, (k) => s[k] === '_' && !isWord(s[k + 1]));
      if (close < 0 || padded(s.slice(i + 1, close))) return 0;
      this.span('italic', i, 1, close, 1);
      this.push({ type: 'italic', children: this.inner(s, i + 1, close) });
      return close + 1 - i;
    }
    if (c === '<') {
      if (s.startsWith('<u>', i)) {
        const close = closing('</u>', i + 3);
        if (close <= i + 3) return 0;
        this.span('underline', i, 3, close, 4);
        this.push({ type: 'underline', children: this.inner(s, i + 3, close) });
        return close + 4 - i;
      }
      const font = stickyAt(FONT_AT, s, i);
      if (!font) return 0;
      const open = i + font[0].length;
      const close = closing('</font>', open);
      if (close <= open) return 0;
      this.span('font', i, font[0].length, close, 7, font[1] as FontFace);
      this.push({ type: 'font', face: font[1] as FontFace, children: this.inner(s, open, close) });
      return close + 7 - i;
    }
    if (c === 'h' && !isWord(s[i - 1]) && stickyAt(URL_AT, s, i)) {
      let stop = i;
      while (stop < end && !URL_STOP.test(s[stop])) stop++;
      while (stop > i && URL_TRAIL.test(s[stop - 1])) stop--;
      const address = s.slice(i, stop);
      this.span('url', i, 0, stop, 0);
      this.push({ type: 'link', address, children: [{ type: 'text', text: address }] });
      return stop - i;
    }
    return 0;
  }
}

// The inline runs of one stretch of text (which may hold line breaks; no construct crosses one).
export function parseInline(text: string, links: LinkResolver): Inline[] {
  return new InlineReader(links).read(text);
}

// Every "[[X]]" counts as a link where only the construct's place matters.
const ANY_LINK: LinkResolver = (inside) => ({ kind: 'topic', label: inside, topic: inside, key: inside });

// The inline constructs of one line, outer before inner, with their offsets in it from `base`.
export function inlineSpans(line: string, base = 0): InlineSpan[] {
  const spans: InlineSpan[] = [];
  new InlineReader(ANY_LINK, (s) => spans.push(s), base).read(line.slice(base));
  return spans;
}

const RULE = /^(-{3,}|\*{3,}|_{3,})$/;
const HEADING = /^(#{1,3})\s+(\S.*)$/;
const TASK = /^([ \t]*)[-*+]\s+\[( |x|X)\]\s+(\S.*)$/;
const BULLET = /^([ \t]*)[-*+]\s+(\S.*)$/;
const NUMBER = /^([ \t]*)(\d{1,6})[.)]\s+(\S.*)$/;
const QUOTE = /^> ?(.*)$/;

export function depthOf(indent: string): number {
  let width = 0;
  for (const c of indent) width += c === '\t' ? 2 : 1;
  return Math.min(MAX_LIST_DEPTH, Math.floor(width / 2));
}

// A body read into lines: line ends CR LF, CR or LF, trailing white space stripped.
export function bodyLines(body: string): string[] {
  return body.split(/\r\n|\r|\n/).map((line) => line.replace(/\s+$/, ''));
}

// The embed a line holds, given what its inside means; null when it holds none.
export function embedOf(line: string, links: LinkResolver): Extract<Block, { type: 'embed' }> | null {
  const m = EMBED_LINE.exec(line);
  if (!m || m[1].includes('|')) return null;
  const meaning = links(m[1]);
  if (!meaning || meaning.kind !== 'passage') return null;
  return {
    type: 'embed',
    reference: m[1].trim(),
    book: meaning.book,
    chapter: meaning.chapter,
    verseStart: meaning.verseStart,
    verseEnd: meaning.verseEnd ?? meaning.verseStart,
  };
}

export function parseBody(body: string, links: LinkResolver): Block[] {
  const blocks: Block[] = [];
  let paragraph: string[] | null = null;
  let quote: string[] | null = null;
  const endParagraph = () => {
    if (paragraph) blocks.push({ type: 'paragraph', lines: paragraph.map((l) => parseInline(l, links)) });
    paragraph = null;
  };
  const endQuote = () => {
    if (quote) blocks.push({ type: 'quote', lines: quote.map((l) => parseInline(l, links)) });
    quote = null;
  };
  const endBoth = () => {
    endParagraph();
    endQuote();
  };
  const item = (indent: string, kind: ListKind, n: number | null, done: boolean, text: string) => {
    endBoth();
    blocks.push({ type: 'item', depth: depthOf(indent), kind, n, done, runs: parseInline(text, links) });
  };

  for (const line of bodyLines(body)) {
    let m: RegExpExecArray | null;
    if (line === '') {
      endBoth();
    } else if ((m = QUOTE.exec(line))) {
      endParagraph();
      (quote ??= []).push(m[1]);
    } else if (RULE.test(line)) {
      endBoth();
      blocks.push({ type: 'rule' });
    } else if ((m = HEADING.exec(line))) {
      endBoth();
      blocks.push({ type: 'heading', level: m[1].length as 1 | 2 | 3, runs: parseInline(m[2], links) });
    } else if ((m = TASK.exec(line))) {
      item(m[1], 'task', null, m[2] !== ' ', m[3]);
    } else if ((m = BULLET.exec(line))) {
      item(m[1], 'bullet', null, false, m[2]);
    } else if ((m = NUMBER.exec(line))) {
      item(m[1], 'number', Number(m[2]), false, m[3]);
    } else if ((m = ATTACHMENT_LINE.exec(line))) {
      endBoth();
      blocks.push({ type: 'attachment', id: m[2], caption: m[1].trim() });
    } else {
      const embed = embedOf(line, links);
      if (embed) {
        endBoth();
        blocks.push(embed);
      } else {
        endQuote();
        (paragraph ??= []).push(line);
      }
    }
  }
  endBoth();
  return blocks;
}

// Every "[[X]]" inside of a body (embeds included), each once, in order: what the core is asked.
export function linkInsides(body: string): string[] {
  const seen = new Set<string>();
  for (const m of body.matchAll(WIKI_LINK)) seen.add(m[1]);
  return [...seen];
}
