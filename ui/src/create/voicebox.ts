// Voicebox, the text-to-speech program the user may run beside Kalamo, as the core reports it.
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
