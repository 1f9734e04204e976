// What each "[[X]]" means, asked of the core in one call for every body shown together and kept
// by inside text for the life of the page, so that typing only asks about insides never seen
// before.
import { useMemo } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { type LinkResolver, linkInsides } from './dialect';
import type { LinkMeaning } from '../bridge/types/text';

const known = new Map<string, LinkMeaning | null>();
const asking = new Map<string, Promise<void>>();

// Insides asked for in the same task go in one call: a passage with fifty notes asks once.
let batch: string[] = [];
let batchSent: Promise<void> | null = null;

function askInBatch(insides: string[]): Promise<void> {
  batch.push(...insides);
  batchSent ??= Promise.resolve().then(() => {
    const asked = batch;
    batch = [];
    batchSent = null;
    return call('text.parseLinkTargets', asked)
      .then((answers) => asked.forEach((x, i) => known.set(x, answers[i] ?? null)))
      .catch(() => undefined)
      .finally(() => asked.forEach((x) => asking.delete(x)));
  });
  return batchSent;
}

// Resolves once every inside is known (a failed call leaves them unknown, shown as plain text).
export function learnMeanings(insides: string[]): Promise<void> {
  const missing = [...new Set(insides.filter((x) => !known.has(x) && !asking.has(x)))];
  const waits = insides.map((x) => asking.get(x)).filter((p): p is Promise<void> => p !== undefined);
  if (missing.length > 0) {
    const request = askInBatch(missing);
    missing.forEach((x) => asking.set(x, request));
    waits.push(request);
  }
  return Promise.all(waits).then(() => undefined);
}

// Learns the links of bodies about to be shown (a chapter read ahead), so they draw at once.
export function prefetchLinkMeanings(bodies: string[]): void {
  void learnMeanings(bodies.flatMap(linkInsides));
}

// A resolver for the body that changes identity once the meanings of its insides arrive, and
// whether the body can be shown: every inside known, or the core asked and failed to answer
// (the unknown links then read as plain text rather than hiding the note).
export function useLinkMeanings(body: string): { resolve: LinkResolver; ready: boolean } {
  const insides = useMemo(() => linkInsides(body), [body]);
  const allKnown = insides.every((x) => known.has(x));
  // The insides once the core has answered for them.
  const settled = useAsync(allKnown ? null : () => learnMeanings(insides).then(() => insides), [insides]).value;
  const ready = allKnown || settled === insides;
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const resolve = useMemo<LinkResolver>(() => (inside) => known.get(inside), [settled]);
  return { resolve, ready };
}
