// The desk's verse tools (cross references, versions, the original words) for the primary
// selected verse. The tools land here; until then the panel draws nothing.
export function VerseToolsPanel() {
  return null;
}
