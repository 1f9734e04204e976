/*
 * Turns text into WAV bytes held in memory by running espeak-ng synchronously and gathering the
 * samples its callback delivers. The library is started on first use. The callback is a plain
 * function with no object to write to, so speak points a file-level variable at its own buffer for
 * the length of one synthesis, and the mutex keeps a second caller from replacing it meanwhile.
 */
#include "server/voices.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstring>

namespace kalamo::server {

namespace {

std::vector<short>* collecting = nullptr;  // under Synthesizer::mutex_

// espeak-ng can pass a null buffer to mark the end of the speech, hence the checks. Returning 0
// tells it to carry on; 1 would stop the synthesis.
int collect(short* samples, int count, espeak_EVENT*) {
  if (samples && count > 0 && collecting)
    collecting->insert(collecting->end(), samples, samples + count);
  return 0;
}

void putLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// One second at 22050 Hz gives dataBytes 44100, a RIFF size of 44136 (the 36 header bytes after
// that field, plus the data) and a byte rate of 44100.
std::string wav(const std::vector<short>& samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  putLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLe(out, 16, 4);
  putLe(out, 1, 2);  // PCM
  putLe(out, 1, 2);  // mono
  putLe(out, rate, 4);
  putLe(out, rate * 2, 4);
  putLe(out, 2, 2);
  putLe(out, 16, 2);
  out += "data";
  putLe(out, dataBytes, 4);
  for (short s : samples) putLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace

const std::vector<VoicePreset>& voicePresets() {
  // Order matters: presetFor takes the first match, so "pt" gives Ana. Being static, the list
  // outlives the pointers handed out.
  static const std::vector<VoicePreset> presets = {
      {"server:pt-br-ana", "Ana", "female", "Português do Brasil", "pt", "pt-br+f3"},
      {"server:pt-br-davi", "Davi", "male", "Português do Brasil", "pt", "pt-br+m3"},
      {"server:en-grace", "Grace", "female", "English", "en", "en-us+f3"},
      {"server:en-john", "John", "male", "English", "en", "en-us+m3"},
      {"server:es-lucia", "Lucía", "female", "Español", "es", "es+f3"},
      {"server:es-mateo", "Mateo", "male", "Español", "es", "es+m3"},
      {"server:it-chiara", "Chiara", "female", "Italiano", "it", "it+f3"},
      {"server:it-marco", "Marco", "male", "Italiano", "it", "it+m3"},
  };
  return presets;
}

const VoicePreset* findPreset(const std::string& id) {
  for (const auto& p : voicePresets())
    if (p.id == id) return &p;
  return nullptr;
}

const VoicePreset* presetFor(const std::string& language) {
  for (const auto& p : voicePresets())
    if (p.language == language) return &p;
  return nullptr;
}

// The caller must hold mutex_. started_ keeps the outcome of the first try, so a failure is
// remembered too and not tried again.
bool Synthesizer::start() {
  if (!started_) {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, 0);
    started_ = rate > 0;
    if (rate > 0) {
      sampleRate_ = rate;
      espeak_SetSynthCallback(&collect);
    }
  }
  return *started_;
}

bool Synthesizer::available() {
  std::lock_guard lock(mutex_);
  return start();
}

std::string Synthesizer::problem() {
  return available() ? std::string() : "espeak-ng não encontrou os seus dados de voz.";
}

std::string Synthesizer::speak(const VoicePreset& preset, const std::string& text, double speed) {
  std::lock_guard lock(mutex_);
  if (!start()) return {};
  std::vector<short> samples;
  collecting = &samples;
  espeak_SetVoiceByName(preset.espeakVoice.c_str());
  // Speed 1 is 175 words a minute; 0.5 gives 87 (truncated), and 3 is clamped to 2, giving 350.
  espeak_SetParameter(espeakRATE, static_cast<int>(175 * std::clamp(speed, 0.5, 2.0)), 0);
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
               nullptr);
  espeak_Synchronize();
  // Cleared so that the global does not keep pointing at a local that is about to go.
  collecting = nullptr;
  return wav(samples, sampleRate_);
}

}  // namespace kalamo::server
