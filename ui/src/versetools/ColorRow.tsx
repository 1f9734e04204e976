// A row of the five mark colours with a remove button (named by `removeLabel`, "Remover grifo"):
// the current colour is pressed, choosing it again removes it.
import { COLORS } from '../annotation/colors';
import type { MarkColor } from '../bridge/types/reader';

export function ColorRow(props: {
  label: string;
  removeLabel: string;
  current: MarkColor | null | undefined;
  kind: 'highlight' | 'underline';
  onChoose: (color: MarkColor | null) => void;
}) {
  const { current } = props;
  return (
    <div className="color-row" role="group" aria-label={props.label}>
      <span className="color-row-label">{props.label}</span>
      {COLORS.map(([c, label]) => (
        <button
          key={c}
          type="button"
          className={`color-dot ${props.kind}`}
          data-color={c}
          aria-label={label}
          title={current === c ? `${label} (tocar remove)` : label}
          aria-pressed={current === c}
          onClick={() => props.onChoose(current === c ? null : c)}
        />
      ))}
      <button
        type="button"
        className="color-remove"
        aria-label={props.removeLabel}
        title="Remover"
        disabled={!current}
        onClick={() => props.onChoose(null)}
      >
        ⌀
      </button>
    </div>
  );
}
