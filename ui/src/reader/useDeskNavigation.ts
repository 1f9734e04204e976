// Where the desk goes: another passage (written by the core when the page knows it by numbers),
// another main version, and the parallel columns beside it.
import { useCallback } from 'react';

import { call } from '../bridge/methods';
import type { VersesRequest } from '../bridge/types/reader';
import { parallelIds, type Location } from '../shell/location';
import type { ComposerRequest } from './chapters';
import { EMPTY_SELECTION, type Selection } from './selection';

export function useDeskNavigation(
  location: Location,
  onNavigate: (loc: Location) => void,
  onComposer: (request: ComposerRequest | null) => void,
  setSelection: (selection: Selection) => void,
  onLeave: () => void,
) {
  const goTo = useCallback(
    (ref: string) => {
      onComposer(null);
      setSelection(EMPTY_SELECTION);
      onLeave();
      onNavigate({ ref, v: location.v, p: location.p });
    },
    [onComposer, setSelection, onLeave, onNavigate, location.v, location.p],
  );
  // A chapter or verse the page knows by number: the core writes its reference.
  const goToVerses = useCallback(
    (at: VersesRequest) => {
      call('passageReference', at).then(
        (r) => goTo(r.ref),
        () => undefined,
      );
    },
    [goTo],
  );
  const { ref, v, p } = location;
  const setVersion = useCallback(
    (id: string) =>
      onNavigate({
        ref,
        v: id,
        p:
          parallelIds(p)
            .filter((other) => other !== id)
            .join(',') || undefined,
      }),
    [onNavigate, ref, p],
  );
  const setParallel = useCallback((ids: string[]) => onNavigate({ ref, v, p: ids.join(',') || undefined }), [onNavigate, ref, v]);
  const removeParallel = useCallback((id: string) => setParallel(parallelIds(p).filter((other) => other !== id)), [setParallel, p]);
  const addParallel = (id: string) => setParallel([...parallelIds(p).filter((other) => other !== id), id]);

  return { goTo, goToVerses, setVersion, setParallel, removeParallel, addParallel };
}
