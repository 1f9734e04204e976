// Choosing a stretch of words by tapping: one tap selects a word, a tap on another selects all
// the words between the two, a tap on the one selected word clears.

export type WordPick = { first: number; last: number } | null;

export function tapWord(pick: WordPick, index: number): WordPick {
  if (!pick || pick.first !== pick.last) return { first: index, last: index };
  if (pick.first === index) return null;
  return { first: Math.min(pick.first, index), last: Math.max(pick.first, index) };
}
