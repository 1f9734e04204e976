// The ask panel's rules: when a question may be sent, and an answer cut into text and citations.

export const MAX_QUESTION = 500;
const MIN_QUESTION = 3;

export function canAsk(question: string, running: boolean): boolean {
  return !running && [...question.trim()].length >= MIN_QUESTION;
}

type AnswerPart = { text: string } | { cite: number };

// "[n]" in an answer is a citation of source n.
export function answerParts(answer: string): AnswerPart[] {
  const parts: AnswerPart[] = [];
  let last = 0;
  for (const m of answer.matchAll(/\[(\d+)\]/g)) {
    const at = m.index ?? 0;
    if (at > last) parts.push({ text: answer.slice(last, at) });
    parts.push({ cite: Number(m[1]) });
    last = at + m[0].length;
  }
  if (last < answer.length) parts.push({ text: answer.slice(last) });
  return parts;
}
