// The profile sheet's actions, one at a time: which one runs, and the success text or the error
// it ended with.
import { useState } from 'react';

import { errorMessage, SESSION_ENDED, type Message } from '../account';

export interface ProfileActions {
  running: string | null;
  busy: boolean;
  message: Message;
  // Runs `action` alone and shows the text it answers; a 401 (the core has already forgotten the
  // session) signs out, except where it means a wrong password.
  act: (label: string, action: () => Promise<string>, wrongPasswordOn401?: boolean) => Promise<boolean>;
  // Runs `work` alone, with its own message handling.
  run: (label: string, work: () => Promise<void>) => Promise<void>;
  show: (message: Message) => void;
}

export function useProfileActions(onSession: () => void, onSignedOut: (text: string, error: boolean) => void): ProfileActions {
  const [running, setRunning] = useState<string | null>(null);
  const [message, show] = useState<Message>(null);

  const run = async (label: string, work: () => Promise<void>) => {
    setRunning(label);
    try {
      await work();
    } finally {
      setRunning(null);
    }
  };

  const act = async (label: string, action: () => Promise<string>, wrongPasswordOn401 = false) => {
    let done = false;
    await run(label, async () => {
      show(null);
      try {
        const text = await action();
        show({ text, error: false });
        onSession();
        done = true;
      } catch (e) {
        const text = errorMessage(e, 'Não foi possível falar com o servidor.');
        if (!wrongPasswordOn401 && text === SESSION_ENDED) onSignedOut(SESSION_ENDED, true);
        else show({ text, error: true });
      }
    });
    return done;
  };

  return { running, busy: running !== null, message, act, run, show };
}
