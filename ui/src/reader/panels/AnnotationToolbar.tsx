// The desk's annotation toolbar (pen, marker, eraser, select, stickers). The tools land here;
// until then it draws nothing.
export function AnnotationToolbar() {
  return null;
}
