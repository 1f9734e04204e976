// The composer's fields as a draft of its passage: they start from the stored draft (or from the
// request), are written back shortly after each change and once more when the composer goes away
// or the page is left, and are cleared on save or on "Descartar".
import { useCallback, useEffect, useRef, useState } from 'react';

import type { ComposerRequest } from '../reader/chapters';
import { clearDraft, type Draft, readDraft, writeDraft } from './drafts';
import { localToday } from './noteText';

const WRITE_AFTER_MS = 400;

const fresh = (request: ComposerRequest): Draft => ({
  kind: request.kind,
  first: String(request.first),
  last: String(request.last),
  date: localToday(),
  source: '',
  body: '',
});

export function useDraft(key: string, request: ComposerRequest) {
  const [restored, setRestored] = useState(() => readDraft(key) !== null);
  const [draft, setDraft] = useState<Draft>(() => readDraft(key) ?? fresh(request));
  const pending = useRef<Draft | null>(null);
  const timer = useRef<number | undefined>(undefined);

  const flush = useCallback(() => {
    window.clearTimeout(timer.current);
    if (pending.current) writeDraft(key, pending.current);
    pending.current = null;
  }, [key]);

  useEffect(() => {
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      flush();
    };
  }, [flush]);

  const change = useCallback(
    (fields: Partial<Draft>) =>
      setDraft((d) => {
        const next = { ...d, ...fields };
        pending.current = next;
        window.clearTimeout(timer.current);
        timer.current = window.setTimeout(flush, WRITE_AFTER_MS);
        return next;
      }),
    [flush],
  );

  // Forgets the stored draft (after saving, or when the user discards it) and starts again.
  const forget = useCallback(() => {
    window.clearTimeout(timer.current);
    pending.current = null;
    clearDraft(key);
    setRestored(false);
  }, [key]);
  const discard = useCallback(() => {
    forget();
    setDraft(fresh(request));
  }, [forget, request]);

  return { draft, change, restored, discard, forget, flush };
}
