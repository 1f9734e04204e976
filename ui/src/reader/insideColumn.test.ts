import { describe, expect, it } from 'vitest';

import { columnFrame } from './insideColumn';

describe('bars inside the reading column', () => {
  // The wide desk at 1440 px: the column runs from 464 to 1160.
  it.each([
    ['a wide column keeps the bar’s own width, centred', { left: 464, width: 696 }, 600, 16, { left: 512, width: 600 }],
    ['a narrower column takes the bar to its width less the margins', { left: 464, width: 696 }, 980, 8, { left: 472, width: 680 }],
    ['a column narrower than its margins gives no width', { left: 10, width: 12 }, 720, 16, { left: 16, width: 0 }],
  ])('%s', (_, column, maxWidth, margin, frame) => {
    expect(columnFrame(column, maxWidth, margin)).toEqual(frame);
  });
});
