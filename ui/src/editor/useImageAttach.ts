// "Inserir imagem": each chosen file is prepared, attached and inserted in order; a failure says
// why, and the images attached before it still go into the note.
import { useState } from 'react';

import { attach, prepareImage } from './attachFlow';
import { insertAttachment } from './commands';
import { errorText } from './Dialog';
import type { Command } from './useEditorView';

export function useImageAttach(run: (command: Command) => void) {
  const [error, setError] = useState<string | null>(null);
  const attachImages = async (files: File[]) => {
    setError(null);
    const attached: { id: string; name: string }[] = [];
    try {
      for (const file of files) attached.push(await attach(await prepareImage(file)));
    } catch (e) {
      setError(errorText(e, 'Não foi possível anexar a imagem.'));
    }
    for (const a of attached) run((t, s, e) => insertAttachment(t, s, e, a.id, a.name));
  };
  return { attachImages, error };
}
