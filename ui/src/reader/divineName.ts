// The divine name ("SENHOR", "LORD", "SIGNORE" as whole words) is set in small capitals.

interface NamePart {
  text: string;
  divine: boolean;
}

const DIVINE = /(?<![\p{L}\p{N}])(?:SENHOR|LORD|SIGNORE)(?![\p{L}\p{N}])/gu;

export function splitDivineName(text: string): NamePart[] {
  const parts: NamePart[] = [];
  let last = 0;
  for (const m of text.matchAll(DIVINE)) {
    const at = m.index ?? 0;
    if (at > last) parts.push({ text: text.slice(last, at), divine: false });
    parts.push({ text: m[0], divine: true });
    last = at + m[0].length;
  }
  if (last < text.length || parts.length === 0) parts.push({ text: text.slice(last), divine: false });
  return parts;
}
