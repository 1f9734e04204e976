// The server's state and its voices for a language, as the "Áudio" tab's card shows them, with
// the card's selection: the voice picked when still offered, else the first preset, else the
// first cloned voice.
import { useState } from 'react';

import { useAsync } from '../common/useAsync';
import { EMPTY_VOICE_LISTS, listServerVoices, serverVoiceStatus } from '../listen/serverVoices';
import type { ClonedVoice, ServerPreset } from '../bridge/types/voices';

export type Voice = ServerPreset | ClonedVoice;

export function useServerVoiceLists(language: string) {
  // "Conectando…" again until the server answers for this language.
  const answered = useAsync(() => serverVoiceStatus(), [language]);
  const [version, setVersion] = useState(0);
  const listed = useAsync(() => listServerVoices(language), [language, version]);
  const [added, setAdded] = useState<ClonedVoice | null>(null);
  const [picked, setPicked] = useState<string | null>(null);

  const lists = listed.value ?? EMPTY_VOICE_LISTS;
  // The new voice shows until the lists asked again answer (for another language it then goes).
  const cloned = added && listed.loading ? [added, ...lists.cloned.filter((c) => c.id !== added.id)] : lists.cloned;
  const voices: Voice[] = [...lists.presets, ...cloned];
  const selected = voices.find((v) => v.id === picked)?.id ?? lists.presets[0]?.id ?? cloned[0]?.id ?? null;

  return {
    status: answered.loading ? null : (answered.value ?? null),
    voices,
    cloned,
    selected,
    voice: voices.find((v) => v.id === selected) ?? null,
    select: setPicked,
    // A newly cloned voice joins the list at once and is selected; the lists are asked again.
    reload: (made: ClonedVoice | null) => {
      if (made) {
        setAdded(made);
        setPicked(made.id);
      }
      setVersion((v) => v + 1);
    },
  };
}
