// A voice tried with the sample sentence of the language: one sample at a time, pressing the one
// playing stops it, and leaving the tab releases it.
import { useEffect, useRef, useState } from 'react';

import { messageOf } from '../common/useAsync';
import { sampleSentence, synthesize } from '../listen/serverVoices';

export function useVoiceSample(language: string) {
  const [sample, setSample] = useState<{ id: string; error?: string } | null>(null);
  const player = useRef<{ audio: HTMLAudioElement; release: () => void } | null>(null);

  const stop = () => {
    player.current?.audio.pause();
    player.current?.release();
    player.current = null;
    setSample(null);
  };
  useEffect(
    () => () => {
      player.current?.audio.pause();
      player.current?.release();
    },
    [],
  );

  const play = async (id: string) => {
    const wasPlaying = sample?.id === id && !sample.error;
    stop();
    if (wasPlaying) return;
    setSample({ id });
    try {
      const audio = await synthesize({ text: sampleSentence(language), voice: id, language });
      const element = new Audio(audio.url);
      const done = () => {
        audio.release();
        if (player.current?.audio === element) player.current = null;
        setSample((s) => (s?.id === id ? null : s));
      };
      element.onended = done;
      element.onerror = done;
      player.current = { audio: element, release: audio.release };
      await element.play();
    } catch (e) {
      player.current?.release();
      player.current = null;
      setSample({ id, error: messageOf(e, 'Não foi possível tocar a amostra.') });
    }
  };

  return {
    playing: (id: string) => sample?.id === id && !sample.error,
    error: (id: string) => (sample?.id === id ? (sample.error ?? null) : null),
    play,
    stop,
  };
}
