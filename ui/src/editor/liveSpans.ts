// What the editor's live display does to one line: which markers it hides (or dims while the
// caret is inside their construct), which stretches it styles and which it shows as chips.
// Offsets are within the line. Pure, so it can be tested and timed apart from the editor.
import { ATTACHMENT_LINE, EMBED_LINE, LINK_SCHEMES } from './dialect';

export type Style =
  | 'bold'
  | 'italic'
  | 'underline'
  | 'strike'
  | 'mark'
  | 'code'
  | 'link'
  | 'chip'
  | 'number'
  | 'font-serif'
  | 'font-sans'
  | 'font-mono'
  | 'font-hand';

// One construct: [from, to) is the whole of it (the caret inside it shows its markers dimmed),
// `hide` the marker ranges, `style` the stretch styled.
export interface Construct {
  from: number;
  to: number;
  hide: [number, number][];
  style?: { from: number; to: number; style: Style };
  // Shown instead of the first hidden range (a bullet or a checkbox).
  replaceWith?: string;
}

export type LineKind = 'h1' | 'h2' | 'h3' | 'quote' | 'rule' | 'task' | 'done' | 'attachment' | 'embed' | null;

export interface LineView {
  kind: LineKind;
  constructs: Construct[];
  // Attachment lines: the id to preview below the line.
  attachment?: string;
}

const PAIRS: [string, Style][] = [
  ['**', 'bold'],
  ['~~', 'strike'],
  ['==', 'mark'],
];
const SPACE = /\s/;
const FONT_OPEN = /<font=(serif|sans|mono|hand)>/y;
const WIKI = /\[\[([^[\]\n\r]{1,120})\]\]/y;
const LINK = /\[([^\]\n]+)\]\(([^)\s]+)\)/y;

function sticky(re: RegExp, s: string, i: number) {
  re.lastIndex = i;
  return re.exec(s);
}

// Inline constructs of [from, to) of the line, nested ones included (none inside code).
function inline(line: string, from: number, to: number, out: Construct[]) {
  let i = from;
  while (i < to) {
    const c = line[i];
    let taken = 0;
    const close = (marker: string, after: number) => {
      const k = line.indexOf(marker, after);
      return k >= 0 && k + marker.length <= to ? k : -1;
    };
    const wrap = (open: number, end: number, closeLen: number, style: Style) => {
      out.push({
        from: i,
        to: end + closeLen,
        hide: [
          [i, i + open],
          [end, end + closeLen],
        ],
        style: { from: i + open, to: end, style },
      });
      if (style !== 'code') inline(line, i + open, end, out);
      taken = end + closeLen - i;
    };
    if (c === '\\' && i + 1 < to) {
      taken = 2;
    } else if (c === '`') {
      const k = close('`', i + 2);
      if (k >= 0) wrap(1, k, 1, 'code');
    } else if (c === '[') {
      const wiki = sticky(WIKI, line, i);
      const link = wiki ? null : sticky(LINK, line, i);
      if (wiki && i + wiki[0].length <= to) {
        wrap(2, i + wiki[0].length - 2, 2, 'chip');
      } else if (link && i + link[0].length <= to && LINK_SCHEMES.test(link[2])) {
        const textEnd = i + 1 + link[1].length;
        out.push({
          from: i,
          to: i + link[0].length,
          hide: [
            [i, i + 1],
            [textEnd, i + link[0].length],
          ],
          style: { from: i + 1, to: textEnd, style: 'link' },
        });
        inline(line, i + 1, textEnd, out);
        taken = link[0].length;
      }
    } else if (c === '<') {
      const font = sticky(FONT_OPEN, line, i);
      if (line.startsWith('<u>', i)) {
        const k = close('</u>', i + 4);
        if (k >= 0) wrap(3, k, 4, 'underline');
      } else if (font) {
        const k = close('</font>', i + font[0].length + 1);
        if (k >= 0) wrap(font[0].length, k, 7, `font-${font[1]}` as Style);
      }
    } else {
      for (const [pair, style] of PAIRS) {
        if (!line.startsWith(pair, i)) continue;
        const k = close(pair, i + 3);
        if (k >= 0 && !SPACE.test(line[i + 2]) && !SPACE.test(line[k - 1])) wrap(2, k, 2, style);
        break;
      }
      if (!taken && c === '*' && line[i + 1] !== '*' && !SPACE.test(line[i + 1] ?? ' ') && line[i - 1] !== '*') {
        let k = i + 2;
        while (k < to && !(line[k] === '*' && line[k + 1] !== '*' && line[k - 1] !== '*')) k++;
        if (k < to) wrap(1, k, 1, 'italic');
      }
    }
    i += taken || 1;
  }
}

const HEADING = /^(#{1,3}) /;
const TASK = /^([ \t]*)- \[([ xX])\] /;
const BULLET = /^([ \t]*)[-*] /;
const NUMBER = /^([ \t]*)(\d{1,6}\.) /;
const QUOTE = /^> ?/;

export function lineView(line: string): LineView {
  const constructs: Construct[] = [];
  const whole = (kind: LineKind, hide: [number, number][], style?: Construct['style']): LineView => ({
    kind,
    constructs: [{ from: 0, to: line.length, hide, style }],
  });
  if (/^-{3,}\s*$/.test(line)) return whole('rule', [[0, line.length]]);
  const attachment = ATTACHMENT_LINE.exec(line.replace(/\s+$/, ''));
  if (attachment) {
    const captionEnd = 2 + attachment[1].length;
    if (attachment[1].trim() === '') return { kind: 'attachment', constructs: [], attachment: attachment[2] };
    return {
      ...whole(
        'attachment',
        [
          [0, 2],
          [captionEnd, line.length],
        ],
        { from: 2, to: captionEnd, style: 'chip' },
      ),
      attachment: attachment[2],
    };
  }
  const embed = EMBED_LINE.exec(line.replace(/\s+$/, ''));
  if (embed)
    return whole(
      'embed',
      [
        [0, 3],
        [3 + embed[1].length, line.length],
      ],
      { from: 3, to: 3 + embed[1].length, style: 'chip' },
    );
  let kind: LineKind = null;
  let body = 0;
  let m: RegExpExecArray | null;
  if ((m = HEADING.exec(line))) {
    kind = `h${m[1].length}` as LineKind;
    body = m[0].length;
    constructs.push({ from: 0, to: line.length, hide: [[0, body]] });
  } else if ((m = TASK.exec(line))) {
    const done = m[2] !== ' ';
    kind = done ? 'done' : 'task';
    body = m[0].length;
    constructs.push({ from: 0, to: line.length, hide: [[m[1].length, body]], replaceWith: done ? '☑ ' : '☐ ' });
  } else if ((m = BULLET.exec(line))) {
    body = m[0].length;
    constructs.push({ from: 0, to: line.length, hide: [[m[1].length, body]], replaceWith: '• ' });
  } else if ((m = NUMBER.exec(line))) {
    body = m[0].length;
    constructs.push({
      from: 0,
      to: line.length,
      hide: [],
      style: { from: m[1].length, to: m[1].length + m[2].length, style: 'number' },
    });
  } else if ((m = QUOTE.exec(line))) {
    kind = 'quote';
    body = m[0].length;
    constructs.push({ from: 0, to: line.length, hide: [[0, body]] });
  }
  inline(line, body, line.length, constructs);
  return { kind, constructs };
}
