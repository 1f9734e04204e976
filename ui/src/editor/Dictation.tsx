// Dictation into the note ("Ditar"): the first use explains where the audio goes.
import { useState } from 'react';

import { deviceStorage } from '../bridge/deviceStorage';
import { Dialog } from './Dialog';

// The platform's speech recognition, where there is one (the desktop's web engine has none).
interface Recognition {
  lang: string;
  continuous: boolean;
  interimResults: boolean;
  start(): void;
  stop(): void;
  onresult: ((e: { resultIndex: number; results: ArrayLike<ArrayLike<{ transcript: string }> & { isFinal: boolean }> }) => void) | null;
  onerror: ((e: { error: string }) => void) | null;
  onend: (() => void) | null;
}
type RecognitionClass = new () => Recognition;

function recognitionClass(): RecognitionClass | null {
  const w = window as unknown as { SpeechRecognition?: RecognitionClass; webkitSpeechRecognition?: RecognitionClass };
  return w.SpeechRecognition ?? w.webkitSpeechRecognition ?? null;
}

const NOTICE_KEY = 'kalamo.dictation-notice';
const DICTATION_ERRORS: Record<string, string> = {
  'not-allowed': 'O microfone não está liberado. Permita o uso do microfone nas configurações do navegador ou do sistema.',
  'service-not-allowed': 'O microfone não está liberado. Permita o uso do microfone nas configurações do navegador ou do sistema.',
  'audio-capture': 'Não encontrei um microfone neste aparelho.',
  network: 'O reconhecimento de fala precisa de internet neste navegador e não conseguiu se conectar.',
  'language-not-supported': 'O reconhecimento de fala não conhece este idioma neste aparelho.',
  'no-speech': 'Não ouvi nada. Fale mais perto do microfone e tente de novo.',
};

// The recognition itself: listening, the words heard so far and what went wrong.
function useDictation(onText: (text: string) => void) {
  const [Recognizer] = useState(recognitionClass);
  const [listening, setListening] = useState<Recognition | null>(null);
  const [interim, setInterim] = useState('');
  const [error, setError] = useState<string | null>(null);

  const start = () => {
    if (!Recognizer) return;
    setError(null);
    try {
      const r = new Recognizer();
      r.lang = 'pt-BR';
      r.continuous = true;
      r.interimResults = true;
      r.onresult = (e) => {
        let pending = '';
        for (let i = e.resultIndex; i < e.results.length; i++) {
          const result = e.results[i];
          if (result.isFinal) onText(result[0].transcript);
          else pending += result[0].transcript;
        }
        setInterim(pending);
      };
      r.onerror = (e) => e.error !== 'aborted' && setError(DICTATION_ERRORS[e.error] ?? 'O ditado não funcionou. Tente de novo.');
      r.onend = () => {
        setListening(null);
        setInterim('');
      };
      r.start();
      setListening(r);
    } catch {
      setError('O ditado não funcionou. Tente de novo.');
    }
  };
  return { available: Recognizer !== null, listening, interim, error, start, stop: () => listening?.stop() };
}

export function Dictation({ onText }: { onText: (text: string) => void }) {
  const { available, listening, interim, error, start, stop } = useDictation(onText);
  const [notice, setNotice] = useState(false);
  if (!available) return null;

  return (
    <div className="dictation">
      <button
        type="button"
        className="button ghost"
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => {
          if (listening) stop();
          else if (deviceStorage.getItem(NOTICE_KEY) === '1') start();
          else setNotice(true);
        }}
      >
        {listening ? 'Parar o ditado' : 'Ditar'}
      </button>
      {listening && <span className="note-muted">{interim ? `Ouvindo… ${interim}` : 'Ouvindo… pode falar.'}</span>}
      {error && (
        <span className="editor-dialog-error" role="alert">
          {error}
        </span>
      )}
      {notice && (
        <Dialog
          title="Ditar"
          text="O ditado usa o reconhecimento de fala do seu navegador ou aparelho. Em muitos deles o áudio é enviado à nuvem do fabricante para virar texto; o Kalamo só recebe o texto e não guarda o áudio. Para anotações sensíveis, prefira digitar."
          onClose={() => setNotice(false)}
          actions={
            <>
              <button type="button" className="button ghost" onClick={() => setNotice(false)}>
                Cancelar
              </button>
              <button
                type="button"
                className="button primary"
                onClick={() => {
                  deviceStorage.setItem(NOTICE_KEY, '1');
                  setNotice(false);
                  start();
                }}
              >
                Entendi, começar
              </button>
            </>
          }
        />
      )}
    </div>
  );
}
