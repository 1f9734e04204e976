#pragma once
// The server's voices: preset voices synthesised with espeak-ng (Brazilian Portuguese, English,
// Spanish and Italian, one female and one male each), answered as 16-bit mono WAV. Cloning has no
// real engine here: in test mode (engine "kalamo-tts-test") a cloned profile is stored and speaks
// with a preset of its language; otherwise cloning is refused.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::server {

struct VoicePreset {
  std::string id;  // "server:..."
  std::string name;
  std::string gender;  // "female" | "male"
  std::string description;
  std::string language;  // pt | en | es | it
  std::string espeakVoice;
};

const std::vector<VoicePreset>& voicePresets();
// The preset with this id, or none.
const VoicePreset* findPreset(const std::string& id);
// The first preset of a language, or none for a language without presets.
const VoicePreset* presetFor(const std::string& language);

class Synthesizer {
 public:
  // False when espeak-ng cannot start (its data missing); `problem` then says why.
  bool available();
  std::string problem();
  // WAV bytes of `text` spoken by `preset` at `speed` (1 = normal, 0.5–2).
  std::string speak(const VoicePreset& preset, const std::string& text, double speed);

 private:
  bool start();
  std::mutex mutex_;  // espeak-ng keeps global state: one synthesis at a time
  std::optional<bool> started_;
  int sampleRate_ = 22050;
};

}  // namespace kalamo::server
