// The desk's verse tools for the primary selected verse: wide, at the top of the notes aside;
// narrow, a bottom sheet the verse actions open.
import { VerseTools } from '../../versetools/VerseTools';
import type { Desk } from '../useDesk';

export function VerseToolsPanel({ desk }: { desk: Desk }) {
  return <VerseTools desk={desk} />;
}
