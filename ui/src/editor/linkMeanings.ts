// What each "[[X]]" means, asked of the core in one call per body and kept by inside text for
// the life of the page, so that typing only asks about insides never seen before.
import { useEffect, useMemo, useState } from 'react';

import { call } from '../bridge/methods';
import { type LinkMeaning, type LinkResolver, linkInsides } from './dialect';

const known = new Map<string, LinkMeaning | null>();
const asking = new Map<string, Promise<void>>();

export const knownMeaning: LinkResolver = (inside) => known.get(inside);

// Resolves once every inside is known (a failed call leaves them unknown, shown as plain text).
export function learnMeanings(insides: string[]): Promise<void> {
  const missing = insides.filter((x) => !known.has(x) && !asking.has(x));
  const waits = insides.map((x) => asking.get(x)).filter((p): p is Promise<void> => p !== undefined);
  if (missing.length > 0) {
    const request = call('text.parseLinkTargets', missing)
      .then((answers) => missing.forEach((x, i) => known.set(x, answers[i] ?? null)))
      .catch(() => undefined)
      .finally(() => missing.forEach((x) => asking.delete(x)));
    missing.forEach((x) => asking.set(x, request));
    waits.push(request);
  }
  return Promise.all(waits).then(() => undefined);
}

// A resolver for the body that changes identity once the meanings of its insides arrive, and
// whether they all have.
export function useLinkMeanings(body: string): { resolve: LinkResolver; ready: boolean } {
  const insides = useMemo(() => linkInsides(body), [body]);
  const [generation, setGeneration] = useState(0);
  const ready = insides.every((x) => known.has(x));
  useEffect(() => {
    if (ready) return;
    let live = true;
    void learnMeanings(insides).then(() => live && setGeneration((g) => g + 1));
    return () => {
      live = false;
    };
  }, [insides, ready]);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const resolve = useMemo<LinkResolver>(() => (inside) => known.get(inside), [generation]);
  return { resolve, ready };
}
