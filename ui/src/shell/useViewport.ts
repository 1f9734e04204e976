import { useEffect, useState } from 'react';

// narrow: bottom bar (< 768 px); medium: rail (768..1023); wide: rail with the logo (>= 1024).
export type Layout = 'narrow' | 'medium' | 'wide';

export function layoutFor(width: number): Layout {
  return width < 768 ? 'narrow' : width < 1024 ? 'medium' : 'wide';
}

export function useLayout(): Layout {
  const [layout, setLayout] = useState<Layout>(() => layoutFor(window.innerWidth));
  useEffect(() => {
    const update = () => setLayout(layoutFor(window.innerWidth));
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, []);
  return layout;
}
