// The reader header's annotation controls ("Anotar" and hiding); the tools themselves float over
// the text while the mode is on (annotation/InkSurface).
import { AnnotationToggles } from '../../annotation/AnnotationToggles';
import type { Desk } from '../useDesk';

export function AnnotationToolbar({ desk }: { desk: Desk }) {
  return <AnnotationToggles desk={desk} />;
}
