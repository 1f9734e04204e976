// Which voice a listen player reads with: the device's voices for the language as the core ranks
// them (and why there is none), the server's presets and the user's cloned voices, and the
// user's pick in this player.
import { useEffect, useMemo, useState } from 'react';

import { useAsync } from '../common/useAsync';
import type { VoiceKind } from '../bridge/types/narration';
import { narrationEngine, useNarrationState } from './narration';
import { EMPTY_VOICE_LISTS, listServerVoices, serverVoiceStatus } from './serverVoices';

export function useVoiceChoice(lang: string) {
  const engine = narrationEngine();
  const state = useNarrationState();

  // The device's voices, again whenever the system's list changes or settles.
  const device = useAsync(() => engine.voiceFor(lang), [engine, lang, state.voices, state.voicesSettled, state.supported, state.voiceName]);
  const choice = device.value ?? null;
  // A speech service that named no voice may have started since the page asked.
  useEffect(() => engine.refreshVoices(), [engine]);

  const server = useAsync(async () => {
    const [lists, status] = await Promise.all([
      listServerVoices(lang).catch(() => EMPTY_VOICE_LISTS),
      serverVoiceStatus().catch(() => ({ available: false, testMode: false })),
    ]);
    return { lists, status };
  }, [lang]);
  const presets = useMemo(() => server.value?.lists.presets ?? [], [server.value]);
  const cloned = useMemo(() => server.value?.lists.cloned ?? [], [server.value]);

  const deviceHasVoice = (choice?.candidates.length ?? 0) > 0;
  const [picked, setPicked] = useState<string | null>(null);
  const isCloned = (id: string | null) => cloned.some((c) => c.id === id);
  const selected = picked ?? (!deviceHasVoice && presets.length > 0 ? presets[0].id : null);
  const serverSelected = selected !== null && (selected.startsWith('server:') || isCloned(selected));
  const kind: VoiceKind = serverSelected ? (isCloned(selected) ? 'cloned' : 'server') : 'system';
  const serverName = serverSelected
    ? (presets.find((p) => p.id === selected)?.name ?? cloned.find((c) => c.id === selected)?.name ?? 'Servidor')
    : (presets[0]?.name ?? 'Servidor');
  // Why nothing can read here: no device voice (once the system has answered) and no server voice
  // (once the server has answered or failed to).
  const unavailable =
    state.voicesSettled && choice !== null && !deviceHasVoice && server.value !== undefined && presets.length === 0 ? choice.reason : null;

  return {
    choice,
    presets,
    cloned,
    testMode: server.value?.status.testMode ?? false,
    serverReachable: server.value?.status.available ?? false,
    deviceHasVoice,
    selected,
    setPicked,
    serverSelected,
    kind,
    kindOf: (id: string): VoiceKind => (isCloned(id) ? 'cloned' : 'server'),
    serverName,
    useServer: serverSelected || (!deviceHasVoice && presets.length > 0),
    unavailable,
  };
}
