// The user's cloned voices on the server, for the cloning dialog: whether there is a session, the
// saved profiles (newest first once cloned here), deleting one, and the last one cloned here.
import { useState } from 'react';

import { call } from '../bridge/methods';
import { useAsync } from '../common/useAsync';
import { deleteVoiceProfile, listVoiceProfiles } from '../listen/serverVoices';
import type { ClonedVoice } from '../bridge/types/voices';

export function useVoiceProfiles() {
  const session = useAsync(() => call('cloud.session'), []);
  const signedIn = session.loading ? null : !!session.value;
  const listed = useAsync(signedIn ? () => listVoiceProfiles() : null, [signedIn]);
  // What changed here since the list arrived.
  const [added, setAdded] = useState<ClonedVoice[]>([]);
  const [removed, setRemoved] = useState<Set<string>>(new Set());
  const [lastCloned, setLastCloned] = useState<ClonedVoice | null>(null);

  const fresh = added.filter((a) => !removed.has(a.id));
  const profiles = [...fresh, ...(listed.value ?? []).filter((p) => !removed.has(p.id) && !fresh.some((a) => a.id === p.id))];

  return {
    signedIn,
    profiles,
    listError: listed.error,
    lastCloned,
    add(profile: ClonedVoice) {
      setAdded((list) => [profile, ...list.filter((p) => p.id !== profile.id)]);
      setRemoved((ids) => new Set([...ids].filter((id) => id !== profile.id)));
      setLastCloned(profile);
    },
    // Rejects with the server's message; a profile the server no longer has counts as deleted.
    async remove(id: string) {
      await deleteVoiceProfile(id);
      setRemoved((ids) => new Set(ids).add(id));
      setLastCloned((c) => (c?.id === id ? null : c));
    },
  };
}
