// A decorative strip of sound-wave bars; the bars the progress has reached are coloured.
import { useMemo } from 'react';

import { barHeights, litBars } from './waveStrip';

export function WaveStrip({ seed, bars, progress, className }: { seed: string; bars: number; progress: number; className?: string }) {
  const heights = useMemo(() => barHeights(seed, bars), [seed, bars]);
  const lit = litBars(progress, bars);
  return (
    <div className={`wave-strip${className ? ` ${className}` : ''}`} aria-hidden="true">
      {heights.map((h, i) => (
        <span key={i} className={i < lit ? 'lit' : undefined} style={{ height: `${Math.round(h * 100)}%` }} />
      ))}
    </div>
  );
}
