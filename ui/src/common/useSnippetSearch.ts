// A search run a moment after the last keystroke, its hits' snippets cut into plain and
// highlighted stretches by the core; null while the text is blank. The latest text wins.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import type { SnippetSegment } from '../bridge/types/text';

export interface SnippetHits<H> {
  hits: H[];
  snippets: SnippetSegment[][];
}

export function useSnippetSearch<H extends { snippet: string }>(
  text: string,
  delayMs: number,
  search: (text: string) => Promise<H[]>,
  scope: string,
): SnippetHits<H> | null {
  const [found, setFound] = useState<SnippetHits<H> | null>(null);
  const query = text.trim();
  useEffect(() => {
    if (!query) return;
    let live = true;
    const timer = window.setTimeout(async () => {
      let result: SnippetHits<H> = { hits: [], snippets: [] };
      try {
        const hits = await search(query);
        result = {
          hits,
          snippets: await call(
            'text.splitSnippets',
            hits.map((h) => h.snippet),
          ),
        };
      } catch {
        // a failed search shows no hit
      }
      if (live) setFound(result);
    }, delayMs);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [query, scope, delayMs]); // eslint-disable-line react-hooks/exhaustive-deps -- `search` is rebuilt each render for the same scope
  // While the next answer is on its way the last one stays shown.
  return query && found ? found : null;
}
