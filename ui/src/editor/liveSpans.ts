// What the editor's live display does to one line: which markers it hides (or dims while the
// caret is inside their construct), which stretches it styles and which it shows as chips.
// Offsets are within the line. Pure, so it can be tested and timed apart from the editor.
import { ATTACHMENT_LINE, EMBED_LINE, type InlineSpan, inlineSpans } from './dialect';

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

const SPAN_STYLE: Record<InlineSpan['type'], Style | null> = {
  code: 'code',
  bold: 'bold',
  italic: 'italic',
  underline: 'underline',
  strike: 'strike',
  mark: 'mark',
  font: null,
  link: 'link',
  url: 'link',
  wiki: 'chip',
};

// Inline constructs of the line from `from` on, nested ones included, as the dialect reads them.
function inline(line: string, from: number, out: Construct[]) {
  for (const span of inlineSpans(line, from)) {
    const style = span.type === 'font' ? (`font-${span.face}` as Style) : SPAN_STYLE[span.type]!;
    const hide = [span.open, span.close].filter(([a, b]) => b > a);
    out.push({ from: span.from, to: span.to, hide, style: { from: span.open[1], to: span.close[0], style } });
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
  inline(line, body, constructs);
  return { kind, constructs };
}
