import { useEffect, useState } from 'react';

import { readingPrefs, type CurrentPrefs } from './store';

export function useReadingPrefs(): CurrentPrefs {
  const store = readingPrefs();
  const [prefs, setPrefs] = useState<CurrentPrefs>(() => store.current());
  useEffect(() => store.subscribe(setPrefs), [store]);
  return prefs;
}
