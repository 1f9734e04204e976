// The editor's live display: the text stays plain, and the lines in view are decorated on every
// change of text, caret or view. Markers are hidden while the caret is outside their construct
// and dimmed while it is inside; hidden stretches are atomic, so the caret skips them whole.
import { type Range, RangeSet } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate, WidgetType } from '@codemirror/view';

import { lineView } from './liveSpans';

class TextWidget extends WidgetType {
  constructor(
    readonly text: string,
    readonly className: string,
  ) {
    super();
  }
  override eq(other: TextWidget) {
    return other.text === this.text && other.className === this.className;
  }
  toDOM() {
    const span = document.createElement('span');
    span.className = this.className;
    span.textContent = this.text;
    return span;
  }
}

// Draws the preview of an attachment below its line; supplied by the editor (React renders it).
export type AttachmentPreview = (id: string, into: HTMLElement) => () => void;

class AttachmentWidget extends WidgetType {
  private release: (() => void) | null = null;
  constructor(
    readonly id: string,
    readonly preview: AttachmentPreview,
  ) {
    super();
  }
  override eq(other: AttachmentWidget) {
    return other.id === this.id;
  }
  toDOM() {
    const div = document.createElement('div');
    div.className = 'cm-attachment-preview';
    div.contentEditable = 'false';
    this.release = this.preview(this.id, div);
    return div;
  }
  override destroy() {
    this.release?.();
  }
  override ignoreEvent() {
    return true;
  }
}

const rule = Decoration.replace({ widget: new TextWidget('', 'cm-rule') });
const dim = Decoration.mark({ class: 'cm-md-dim' });
const hidden = Decoration.replace({});
const styles = new Map<string, Decoration>();
const styled = (style: string) => {
  let d = styles.get(style);
  if (!d) styles.set(style, (d = Decoration.mark({ class: `cm-md-${style}` })));
  return d;
};
const lineClasses = new Map<string, Decoration>();
const lineClass = (kind: string) => {
  let d = lineClasses.get(kind);
  if (!d) lineClasses.set(kind, (d = Decoration.line({ class: `cm-line-${kind}` })));
  return d;
};

interface Built {
  decorations: DecorationSet;
  atomic: RangeSet<Decoration>;
}

export function buildDecorations(view: EditorView, preview: AttachmentPreview): Built {
  const { state } = view;
  const head = state.selection.main.head;
  const decorations: Range<Decoration>[] = [];
  const atomic: Range<Decoration>[] = [];
  for (const { from, to } of view.visibleRanges) {
    for (let pos = from; pos <= to;) {
      const line = state.doc.lineAt(pos);
      const { kind, constructs, attachment } = lineView(line.text);
      const caretOnLine = head >= line.from && head <= line.to;
      if (kind === 'rule') {
        if (caretOnLine) decorations.push(dim.range(line.from, line.to));
        else {
          decorations.push(rule.range(line.from, line.to));
          atomic.push(rule.range(line.from, line.to));
        }
      } else {
        if (kind) decorations.push(lineClass(kind).range(line.from));
        if (kind === 'attachment' && constructs.length === 0 && line.length > 0) decorations.push(dim.range(line.from, line.to));
        for (const c of constructs) {
          const inside = head >= line.from + c.from && head <= line.from + c.to;
          if (c.style && c.style.to > c.style.from)
            decorations.push(styled(c.style.style).range(line.from + c.style.from, line.from + c.style.to));
          c.hide.forEach(([a, b], k) => {
            if (b <= a) return;
            if (inside) return decorations.push(dim.range(line.from + a, line.from + b));
            const deco = k === 0 && c.replaceWith ? Decoration.replace({ widget: new TextWidget(c.replaceWith, 'cm-md-prefix') }) : hidden;
            decorations.push(deco.range(line.from + a, line.from + b));
            atomic.push(deco.range(line.from + a, line.from + b));
          });
        }
      }
      if (attachment) decorations.push(Decoration.widget({ widget: new AttachmentWidget(attachment, preview), side: 1 }).range(line.to));
      pos = line.to + 1;
    }
  }
  return { decorations: Decoration.set(decorations, true), atomic: Decoration.set(atomic, true) };
}

export function liveDisplay(preview: AttachmentPreview) {
  const plugin = ViewPlugin.fromClass(
    class {
      built: Built;
      constructor(view: EditorView) {
        this.built = buildDecorations(view, preview);
      }
      update(update: ViewUpdate) {
        if (update.docChanged || update.selectionSet || update.viewportChanged) this.built = buildDecorations(update.view, preview);
      }
    },
    { decorations: (v) => v.built.decorations },
  );
  return [plugin, EditorView.atomicRanges.of((view) => view.plugin(plugin)?.built.atomic ?? Decoration.none)];
}
