// The sync server's voices as the listen player and the "Áudio" tab see them: the preset and
// cloned voice lists for a language, the server's status, and synthesis of a text as audio the
// page can play. Listing failures give empty lists; synthesis failures reject with the message to
// show.
//
// Until the server's voice calls reach the core, the lists are empty and synthesis refuses.

export interface ServerPreset {
  id: string; // server preset ids start with "server:"
  name: string;
  gender: string; // "female" or other
  description: string;
}

export interface ClonedVoice {
  id: string;
  name: string;
  createdAt: string;
}

export interface ServerVoiceLists {
  presets: ServerPreset[];
  cloned: ClonedVoice[];
}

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
  release(): void;
}

export const EMPTY_VOICE_LISTS: ServerVoiceLists = { presets: [], cloned: [] };

export async function listServerVoices(_language: string): Promise<ServerVoiceLists> {
  return EMPTY_VOICE_LISTS;
}

export async function serverVoiceStatus(): Promise<ServerVoiceStatus> {
  return { available: false, reason: 'Sem conexão', testMode: false };
}

export async function synthesize(_request: SynthesisRequest): Promise<GeneratedAudio> {
  throw new Error('Erro ao gerar áudio no servidor.');
}
