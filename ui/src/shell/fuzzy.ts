// Subsequence matching for the command palette: every typed character must appear in order;
// runs of consecutive characters and word starts score higher. Case and accents are ignored.

export function fold(s: string): string {
  return s.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

// Null when `query` is not a subsequence of `label`; otherwise a score (higher is better).
export function fuzzyScore(query: string, label: string): number | null {
  const q = [...fold(query).replace(/\s+/g, ' ').trim()];
  if (q.length === 0) return 0;
  const l = [...fold(label)];
  let score = 0;
  let li = 0;
  let prev = -2;
  for (const ch of q) {
    if (ch === ' ') continue;
    while (li < l.length && l[li] !== ch) li++;
    if (li >= l.length) return null;
    score += 1;
    if (li === prev + 1) score += 2;
    if (li === 0 || l[li - 1] === ' ') score += 3;
    prev = li;
    li++;
  }
  return score - l.length * 0.01;
}
