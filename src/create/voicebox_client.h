#pragma once
// Voicebox, a text-to-speech program the user may run beside Kalamo, asked over HTTP on this
// computer to speak a passage; the sound plays through Voicebox itself. Only the port is a
// setting: the host is always the loopback address, whatever the page sends.
//   GET  /profiles   the voice profiles it has
//   POST /speak      {"text", "profile"?}
// Every request carries the header X-Voicebox-Client-Id: kalamo, gets the time limit for
// connecting, for the answer and for the whole exchange (plus the minimum rate of
// host::TransferLimits); the list of profiles is read only up to 4 MB.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalamo::create {

inline constexpr int kVoiceboxDefaultPort = 17493;
inline constexpr long kVoiceboxTimeoutMs = 30000;
// Device-storage key of the port Voicebox listens on (a number as text).
inline constexpr const char* kVoiceboxPortKey = "kalamo.voicebox-port";

struct VoiceboxOptions {
  int port = kVoiceboxDefaultPort;
  long timeoutMs = kVoiceboxTimeoutMs;
};

// "http://127.0.0.1:<port>".
std::string voiceboxAddress(const VoiceboxOptions& options);
// The stored port when it is a whole number 1..65535, else the default.
int voiceboxPort(const std::optional<std::string>& stored);

// The user's text, with the underlying reason in `detail` and the HTTP status (0 when there was
// no answer) and the first 300 characters of the answer when Voicebox refused.
class VoiceboxError : public std::runtime_error {
 public:
  VoiceboxError(const std::string& message, std::string detail, int status = 0)
      : std::runtime_error(message), detail_(std::move(detail)), status_(status) {}
  const std::string& detail() const { return detail_; }
  int status() const { return status_; }

 private:
  std::string detail_;
  int status_;
};

struct VoiceboxProfile {
  std::string id;
  std::string name;
  nlohmann::json raw;
};

// The profiles of a /profiles answer: a list, or the first of `profiles`, `items`, `data` and
// `results` that holds one (a single object there counts as a list of one). Strings name
// themselves; objects give id = id, profile_id or name and name = name, title or the id; an
// entry whose id is neither text nor a number is skipped.
std::vector<VoiceboxProfile> parseVoiceboxProfiles(const nlohmann::json& body);

struct VoiceboxStatus {
  bool available = false;
  std::vector<VoiceboxProfile> profiles;
  std::string reason;  // why it is not available
};

// Never raises: any failure is {available false, reason}.
VoiceboxStatus voiceboxStatus(const VoiceboxOptions& options);

// Sends the text (cut to the narration limit) to be spoken, with the chosen profile's name.
// Raises VoiceboxError, also, before sending anything, for a text or name holding NUL or
// invalid UTF-8.
void voiceboxSpeak(const VoiceboxOptions& options, const std::string& text,
                   const std::optional<std::string>& profile);

}  // namespace kalamo::create
