// The window width and the layout it gives, kept current; one hook for every screen.
import { useEffect, useState } from 'react';

// narrow: bottom bar (< 768 px); medium: rail (768..1023); wide: rail with the logo and the
// three-column desk (>= 1024). The nearby-chapters strip shows from 600 px, the reader's
// progress bar from 1280 px.
export type Layout = 'narrow' | 'medium' | 'wide';
export const RAIL_FROM = 768;
const WIDE_FROM = 1024;
export const NEARBY_FROM = 600;
export const PROGRESS_FROM = 1280;

export function layoutFor(width: number): Layout {
  return width < RAIL_FROM ? 'narrow' : width < WIDE_FROM ? 'medium' : 'wide';
}

// What a screen reads from the window width (its layout, whether a piece fits); the screen
// renders again only when that answer changes. `read` is a function defined once, outside
// the component.
export function useViewport<T extends string | number | boolean>(read: (width: number) => T): T {
  const [value, setValue] = useState(() => read(window.innerWidth));
  useEffect(() => {
    const update = () => setValue(read(window.innerWidth));
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, [read]);
  return value;
}

export function prefersReducedMotion(): boolean {
  try {
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}
