// The ink layer over the reader's verses: lays out the verses, the drawing of the chapter's pen
// strokes and stickers (placed by useVerseBoxes and useDrawnInk) and, in the annotation mode, the
// capture surface that takes the pointer (useInkPointer) and the toolbar.
import { useRef, type ReactNode } from 'react';

import { readingPrefs } from '../prefs/store';
import type { Desk } from '../reader/useDesk';
import { AnnotationBar } from './AnnotationBar';
import { InkLayer } from './InkLayer';
import { SelectionMarker } from './SelectionMarker';
import { useDrawnInk } from './useDrawnInk';
import { useInkPointer } from './useInkPointer';
import { useUndoKeys } from './useUndoKeys';
import { useVerseBoxes } from './useVerseBoxes';

export function InkSurface({ desk, children }: { desk: Desk; children: ReactNode }) {
  const { annotation: ann, passage, main } = desk;
  const { tools, active } = ann;
  const capture = useRef<HTMLDivElement>(null);
  const live = useRef<SVGPathElement>(null);

  const study = desk.layout === 'study' && desk.columns.length === 0;
  const shown = study && (active || (desk.prefs.mode === 'study' && !desk.prefs.annotationsHidden));
  const inked = shown && (active || ann.strokes.length > 0);
  // The reading mode draws no ink and no word-range marks: it says where they are.
  const inRead = !active && desk.prefs.mode === 'read' && !desk.prefs.annotationsHidden && (ann.strokes.length > 0 || ann.marks.length > 0);
  const { surface, boxes, size, layout } = useVerseBoxes(inked, passage, [desk.layout, active, desk.prefs, desk.segments]);
  const { drawn, textOf, penAnchor, stickerAnchor } = useDrawnInk(surface, ann.strokes, boxes, layout, passage, main.id);
  const { drag, handlers } = useInkPointer({ desk, surface, capture, live, boxes, drawn, textOf, penAnchor, stickerAnchor });

  useUndoKeys(ann);

  const selectedVerses = new Set(ann.marks.filter((m) => ann.selection.marks.has(m.id)).map((m) => m.verse));

  return (
    <div ref={surface} className={`ink-surface${active ? ' annotating' : ''}`} data-annotating={active || undefined}>
      {inRead && (
        <p className="ink-read-notice" role="status">
          As anotações aparecem no modo Estudo
          <button type="button" className="button" onClick={() => readingPrefs().setMode('study')}>
            Mudar para Estudo
          </button>
        </p>
      )}
      {children}
      {inked && size.width > 0 && (
        <InkLayer
          size={size}
          drawn={drawn}
          boxes={boxes}
          selectedStrokes={ann.selection.strokes}
          selectedVerses={selectedVerses}
          drag={drag}
          live={live}
          tool={tools.tool}
          color={tools.color}
          widthIdx={tools.widthIdx}
        />
      )}
      {active && study && (
        <div
          ref={capture}
          className="ink-capture"
          data-tool={tools.tool}
          style={{ touchAction: tools.penOnly ? 'pan-x pan-y pinch-zoom' : 'none' }}
          {...handlers}
        />
      )}
      {active && <AnnotationBar desk={desk} drawn={drawn} boxes={boxes} />}
      {!active && <SelectionMarker desk={desk} />}
    </div>
  );
}
