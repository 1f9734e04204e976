// The voices beside the system's, as the core reports them: Voicebox, the text-to-speech program
// the user may run beside Kalamo, and the sync server's preset and cloned voices.
export interface VoiceboxProfile {
  id: string;
  name: string;
}

export interface VoiceboxStatus {
  available: boolean;
  profiles: VoiceboxProfile[];
  reason?: string;
  address: string;
}

export interface ServerPreset {
  id: string; // server preset ids start with "server:"
  name: string;
  gender: string; // "female" or other
  description: string;
}

export interface ClonedVoice {
  id: string;
  name: string;
  createdAt: string | number;
  language?: string;
}

export interface ServerVoiceLists {
  presets: ServerPreset[];
  cloned: ClonedVoice[];
}

// The lists as the core answers them (`voices` is presets then cloned).
export interface ServerVoiceListsAnswer extends ServerVoiceLists {
  voices: (ServerPreset | ClonedVoice)[];
}

export interface ServerVoiceStatusAnswer {
  available: boolean;
  engine?: string;
  reason?: string;
  testMode: boolean;
}

export interface CloneVoiceRequest {
  name: string;
  audioBase64: string;
  language: string;
}
