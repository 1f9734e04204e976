// The reader header's "Anotar" toggle and the hide-annotations toggle.
import { readingPrefs } from '../prefs/store';
import type { Desk } from '../reader/useDesk';

export function AnnotationToggles({ desk }: { desk: Desk }) {
  const ann = desk.annotation;
  const hidden = desk.prefs.annotationsHidden;
  const count = desk.passage.ink.length + ann.marks.length;
  return (
    <div className="annotation-toggles">
      <button
        type="button"
        className="chip"
        aria-pressed={ann.active}
        title="Anotar com caneta, marca-texto e adesivos sobre o texto"
        onClick={() => {
          if (!ann.active) readingPrefs().setAnnotationsHidden(false);
          ann.setActive(!ann.active);
        }}
      >
        Anotar
      </button>
      {(count > 0 || hidden) && (
        <button
          type="button"
          className="chip"
          aria-pressed={hidden}
          title={
            hidden
              ? 'As anotações estão ocultas; toque para mostrá-las'
              : 'Oculta a tinta e as marcas de trecho nas próximas leituras (elas continuam guardadas)'
          }
          onClick={() => readingPrefs().setAnnotationsHidden(!hidden)}
        >
          {hidden ? 'Anotações ocultas' : 'Ocultar anotações'}
        </button>
      )}
    </div>
  );
}
