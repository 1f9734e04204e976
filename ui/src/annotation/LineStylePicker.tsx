// "Estilo do sublinhado": the four underline styles; the choice is the annotation tools' own.
import { LINE_STYLES } from './colors';
import { annotationTools, useToolState } from './toolState';

export function LineStylePicker() {
  const { line } = useToolState();
  return (
    <div className="tool-options" role="group" aria-label="Estilo do sublinhado">
      <span className="color-row-label">Estilo do sublinhado</span>
      {LINE_STYLES.map(([id, label]) => (
        <button
          key={id}
          type="button"
          className="chip small line-choice"
          data-line={id}
          aria-pressed={line === id}
          onClick={() => annotationTools.update({ line: id })}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
