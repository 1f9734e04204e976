// A reading's paragraphs, those that quote Scripture shown as quotations.
import type { DevotionalReading } from '../bridge/types/home';

export function Paragraphs({ reading, count }: { reading: DevotionalReading; count?: number }) {
  const shown = count === undefined ? reading.paragraphs : reading.paragraphs.slice(0, count);
  return (
    <div className="devotional-text">
      {shown.map((p, i) => (reading.verseIndexes.includes(i) ? <blockquote key={i}>{p}</blockquote> : <p key={i}>{p}</p>))}
    </div>
  );
}

export function PeriodTabs(props: {
  day: { readings: DevotionalReading[] };
  period: string;
  onPeriod: (p: string) => void;
  label: string;
}) {
  const periods = props.day.readings.map((r) => r.period);
  const move = (e: React.KeyboardEvent, i: number) => {
    const to =
      e.key === 'ArrowRight'
        ? (i + 1) % periods.length
        : e.key === 'ArrowLeft'
          ? (i + periods.length - 1) % periods.length
          : e.key === 'Home'
            ? 0
            : e.key === 'End'
              ? periods.length - 1
              : -1;
    if (to < 0) return;
    e.preventDefault();
    props.onPeriod(periods[to]);
    (e.currentTarget.parentElement?.children[to] as HTMLElement | undefined)?.focus();
  };
  return (
    <div role="tablist" aria-label={props.label} className="tabs">
      {periods.map((p, i) => (
        <button
          key={p}
          type="button"
          role="tab"
          aria-selected={p === props.period}
          tabIndex={p === props.period ? 0 : -1}
          onClick={() => props.onPeriod(p)}
          onKeyDown={(e) => move(e, i)}
        >
          {p === 'evening' ? 'Noite' : 'Manhã'}
        </button>
      ))}
    </div>
  );
}
