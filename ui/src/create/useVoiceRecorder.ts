// A voice sample for cloning: recorded with the microphone (released when recording stops or the
// view closes) or chosen from a file; a new sample releases the previous preview.
import { useEffect, useRef, useState } from 'react';

export interface Sample {
  blob: Blob;
  url: string;
}

function recorderType(): string | undefined {
  if (typeof MediaRecorder === 'undefined') return undefined;
  for (const type of ['audio/webm;codecs=opus', 'audio/mp4']) if (MediaRecorder.isTypeSupported(type)) return type;
  return undefined;
}

const MICROPHONE_REFUSED = 'Permissão para microfone negada ou microfone indisponível.';

export function useVoiceRecorder() {
  const [recording, setRecording] = useState(false);
  const [seconds, setSeconds] = useState(0);
  const [sample, setSample] = useState<Sample | null>(null);
  const recorder = useRef<{ recorder: MediaRecorder; stream: MediaStream; timer: number } | null>(null);
  const sampleRef = useRef<Sample | null>(null);

  const replace = (next: Sample | null) => {
    if (sampleRef.current) URL.revokeObjectURL(sampleRef.current.url);
    sampleRef.current = next;
    setSample(next);
  };

  const releaseMicrophone = () => {
    const r = recorder.current;
    if (!r) return;
    window.clearInterval(r.timer);
    r.stream.getTracks().forEach((t) => t.stop());
    recorder.current = null;
  };

  // Closing the view releases the microphone and the preview.
  useEffect(
    () => () => {
      const r = recorder.current;
      if (r) {
        r.recorder.onstop = null;
        if (r.recorder.state !== 'inactive') r.recorder.stop();
      }
      releaseMicrophone();
      if (sampleRef.current) URL.revokeObjectURL(sampleRef.current.url);
    },
    [],
  );

  // Rejects with MICROPHONE_REFUSED when there is no microphone to record with.
  const start = async () => {
    try {
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      const type = recorderType();
      const media = type ? new MediaRecorder(stream, { mimeType: type }) : new MediaRecorder(stream);
      const parts: Blob[] = [];
      media.ondataavailable = (e) => e.data.size && parts.push(e.data);
      media.onstop = () => {
        releaseMicrophone();
        setRecording(false);
        const blob = new Blob(parts, { type: media.mimeType || 'audio/wav' });
        replace({ blob, url: URL.createObjectURL(blob) });
      };
      const started = Date.now();
      setSeconds(0);
      const timer = window.setInterval(() => setSeconds(Math.floor((Date.now() - started) / 1000)), 250);
      recorder.current = { recorder: media, stream, timer };
      media.start(250);
      setRecording(true);
    } catch {
      releaseMicrophone();
      setRecording(false);
      throw new Error(MICROPHONE_REFUSED);
    }
  };

  const stop = () => {
    const r = recorder.current;
    if (r && r.recorder.state !== 'inactive') r.recorder.stop();
  };

  const choose = (file: File) => replace({ blob: file, url: URL.createObjectURL(file) });

  return { recording, seconds, sample, start, stop, choose, clear: () => replace(null) };
}
