// The desk's creation area (slides, verse cards, narration). Its tools land here; until then it
// draws nothing.
export function CreationArea() {
  return null;
}
