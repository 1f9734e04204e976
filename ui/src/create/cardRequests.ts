// Verse-card requests from the verse tools on the narrow desk, where the creation area is not
// on screen: the desk switches to its "Criar" tab and the area, once mounted, takes the request.
import { useEffect } from 'react';

import { onVerseCardRequest, type VerseCardRequest } from './shareRequest';

let held: VerseCardRequest | null = null;

// The request waiting for the creation area, once.
export function takeHeldVerseCard(): VerseCardRequest | null {
  const request = held;
  held = null;
  return request;
}

// While the creation area is not mounted (`areaShown` false), a request is held and `show`
// brings the area up.
export function useVerseCardTab(areaShown: boolean, show: () => void): void {
  useEffect(() => {
    if (areaShown) return undefined;
    return onVerseCardRequest((request) => {
      held = request;
      show();
    });
  }, [areaShown, show]);
}
