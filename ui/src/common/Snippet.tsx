// A snippet's stretches, the hits marked.
import type { SnippetSegment } from '../bridge/types/text';

export function Snippet({ segments, className }: { segments: SnippetSegment[] | undefined; className: string }) {
  return (
    <span className={className}>
      {(segments ?? []).map((s, i) => (s.hit ? <mark key={i}>{s.text}</mark> : <span key={i}>{s.text}</span>))}
    </span>
  );
}
