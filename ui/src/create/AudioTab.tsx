// "Áudio": the passage read aloud by the server's voices (presets or the user's cloned voice)
// or sent to Voicebox on this computer. The text is the main version's verses as the core joins
// them for narration.
import { useEffect, useState } from 'react';

import { call } from '../bridge/methods';
import type { Column, PassageView } from '../reader/types';
import { ServerVoicesCard } from './ServerVoicesCard';
import { VoiceboxCard } from './VoiceboxCard';

const AUDIO_LANGUAGES = ['pt', 'en', 'it', 'es'];

// The audio language: the main version's primary language when the server speaks it, else pt.
function audioLanguage(column: Column): string {
  const primary = column.lang.split(/[-_]/)[0].toLowerCase();
  return AUDIO_LANGUAGES.includes(primary) ? primary : 'pt';
}

export function AudioTab({ passage, main }: { passage: PassageView; main: Column }) {
  const [read, setRead] = useState<{ passage: PassageView; text: string } | null>(null);
  const text = read?.passage === passage ? read.text : '';
  const language = audioLanguage(main);

  useEffect(() => {
    let live = true;
    call('narration.text', { passage })
      .then((t) => live && setRead({ passage, text: t }))
      .catch(() => live && setRead({ passage, text: '' }));
    return () => {
      live = false;
    };
  }, [passage]);

  const seed = `${main.id}|${passage.rows[0]?.verse ?? 0}|${passage.rows.length}`;
  return (
    <div className="create-panel audio-tab">
      <p className="create-caption">Áudio · {passage.title}</p>
      <ServerVoicesCard language={language} text={text} passageSeed={seed} />
      <VoiceboxCard text={text} />
    </div>
  );
}
