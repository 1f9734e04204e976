// The two buttons that step a text size, disabled at the ends. Their names hold the visible
// "A−" / "A+", so that a voice command saying what is shown reaches them.
import { clampStep, SIZE_STEPS } from '../hymnal/sizes';

export function SizeButtons(props: { group: string; smaller: string; larger: string; step: number; onStep: (s: number) => void }) {
  return (
    <div className="size-buttons" role="group" aria-label={props.group}>
      <button
        type="button"
        className="button"
        aria-label={`A− ${props.smaller}`}
        title={props.smaller}
        disabled={props.step <= 0}
        onClick={() => props.onStep(clampStep(props.step - 1))}
      >
        A−
      </button>
      <button
        type="button"
        className="button"
        aria-label={`A+ ${props.larger}`}
        title={props.larger}
        disabled={props.step >= SIZE_STEPS - 1}
        onClick={() => props.onStep(clampStep(props.step + 1))}
      >
        A+
      </button>
    </div>
  );
}
