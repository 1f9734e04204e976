// A search run a moment after the last keystroke, its hits' snippets cut into plain and
// highlighted stretches by the core; null while the text is blank. The latest text wins.
import { call } from '../bridge/methods';
import type { SnippetSegment } from '../bridge/types/text';
import { pause, useAsync } from './useAsync';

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
  const query = text.trim();
  // `search` is rebuilt each render for the same scope.
  const found = useAsync(
    query
      ? async (signal): Promise<SnippetHits<H>> => {
          await pause(delayMs, signal);
          try {
            const hits = await search(query);
            return {
              hits,
              snippets: await call(
                'text.splitSnippets',
                hits.map((h) => h.snippet),
              ),
            };
          } catch {
            // a failed search shows no hit
            return { hits: [], snippets: [] };
          }
        }
      : null,
    [query, scope, delayMs],
  );
  // While the next answer is on its way the last one stays shown.
  return query && found.value ? found.value : null;
}
