// What the shell hands a library or day screen: the location, a way to change it, a way to open
// a passage (optionally with the note composer on a verse) and whether two columns fit.
import type { Location } from '../shell/location';

export interface ScreenProps {
  location: Location;
  onNavigate: (next: Location, replace?: boolean) => void;
  onOpen: (ref: string, verse?: number | null) => void;
  wide: boolean;
}
