// The sync server's voices as the listen player and the "Áudio" tab see them: the preset and
// cloned voice lists for a language, the server's status, and synthesis of a text as audio the
// page can play. Listing failures give empty lists; synthesis failures reject with the message to
// show. The core makes the calls (the session's token never reaches the page).
import { call } from '../bridge/methods';
import type { ClonedVoice, CloneVoiceRequest, ServerPreset, ServerVoiceLists } from '../bridge/types/voices';

export interface ServerVoiceStatus {
  available: boolean;
  engine?: string;
  reason?: string;
  // The engine's name starts with "kalamo-tts": the audio is a test signal, not a voice.
  testMode: boolean;
}

export interface SynthesisRequest {
  text: string;
  voice: string | null; // a preset or cloned voice id
  language: string;
  speed?: number;
}

// Generated audio: an object URL the page plays; `release` frees it.
export interface GeneratedAudio {
  url: string;
  release: () => void;
}

export const EMPTY_VOICE_LISTS: ServerVoiceLists = { presets: [], cloned: [] };

export async function listServerVoices(language: string): Promise<ServerVoiceLists> {
  try {
    const lists = await call('cloud.voices', language || null);
    return { presets: lists.presets ?? [], cloned: lists.cloned ?? [] };
  } catch {
    return EMPTY_VOICE_LISTS;
  }
}

export async function serverVoiceStatus(): Promise<ServerVoiceStatus> {
  try {
    return await call('cloud.voiceStatus');
  } catch (e) {
    return { available: false, reason: e instanceof Error && e.message ? e.message : 'Sem conexão', testMode: false };
  }
}

function audioUrl(mime: string, base64: string): GeneratedAudio {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const url = URL.createObjectURL(new Blob([bytes], { type: mime || 'audio/wav' }));
  let released = false;
  return {
    url,
    release() {
      if (released) return;
      released = true;
      URL.revokeObjectURL(url);
    },
  };
}

export async function synthesize(request: SynthesisRequest): Promise<GeneratedAudio> {
  const audio = await call('cloud.synthesize', {
    text: request.text,
    language: request.language,
    ...(request.voice ? { profileId: request.voice } : {}),
    ...(request.speed !== undefined ? { speed: request.speed } : {}),
  });
  return audioUrl(audio.mime, audio.data);
}

// The user's cloned voices on the server (needs a session; rejects with the message to show).
export function listVoiceProfiles(): Promise<ClonedVoice[]> {
  return call('cloud.voiceProfiles');
}

export function cloneVoice(request: CloneVoiceRequest): Promise<ClonedVoice> {
  return call('cloud.cloneVoice', request);
}

// A profile the server no longer has counts as deleted.
export async function deleteVoiceProfile(id: string): Promise<void> {
  await call('cloud.deleteVoiceProfile', id);
}

// A preset id starts with "server:"; a cloned voice carries `createdAt`.
export function isCloned(voice: ServerPreset | ClonedVoice): voice is ClonedVoice {
  return 'createdAt' in voice && voice.createdAt !== undefined;
}

const SAMPLES: Record<string, string> = {
  pt: 'A palavra do Senhor permanece para sempre.',
  en: 'The word of the Lord endures forever.',
  it: 'La parola del Signore rimane in eterno.',
  es: 'La palabra del Señor permanece para siempre.',
};

// The sentence a voice is tried with (Portuguese for any other language).
export function sampleSentence(language: string): string {
  return SAMPLES[language] ?? SAMPLES.pt;
}
