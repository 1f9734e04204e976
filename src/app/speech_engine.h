#pragma once
// The system's speech synthesis for the page: QTextToSpeech over speech-dispatcher (espeak-ng
// voices on Linux). One utterance at a time; each gets an id, and its start, end or error is
// raised as the event `kalamo:speech` {id, type: "start"|"end"|"error", message}.
//   speech.voices [] -> {supported, voices: [{name, lang, offline, isDefault, variant}]}
//   speech.speak [{text, voice, lang, rate}] -> id (a new utterance cancels the one before)
//   speech.cancel [] -> null
// An utterance the system never starts ends in an error after kStartTimeoutMs instead of hanging.
// On Linux the engine talks to speech-dispatcher itself: an utterance starts in a few
// milliseconds, while the voice list takes over a second to make (espeak-ng lists thousands) and
// is made on a worker of its own, so the first "Ouvir" does not wait for the engine's list.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVoice>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/methods/registrar.h"

class QTextToSpeech;

namespace kalamo::app {

inline constexpr int kStartTimeoutMs = 8000;
// How long a speech service that did not answer is left alone before it is asked again.
inline constexpr int kRetryMs = 3000;

inline constexpr const char* kNoVoiceText = "Não há voz para ler este idioma.";
inline constexpr const char* kVoiceFailedText = "A voz do aparelho não conseguiu ler este texto.";

struct SpeechRequest {
  std::string text;
  std::optional<std::string> voice;
  std::string lang;
  double rate = 1;
};

// The page's rate (1 normal, 0.6 slower, 2 twice as fast) as QTextToSpeech's -1..1 over
// speech-dispatcher, whose espeak-ng module spans 80..170..390 words per minute.
double dispatcherRate(double rate);

// A voice as the system lists it.
struct ListedVoice {
  std::string name;
  std::string lang;    // the system's own tag, "pt-BR"
  std::string module;  // speech-dispatcher's output module that speaks it
  bool isDefault = false;
  bool variant = false;
  QVoice voice;  // where Qt's plugin lists it
};

// Every voice speech-dispatcher offers, module by module in its order.
std::vector<ListedVoice> dispatcherVoiceList();

class SpeechEngine : public QObject {
  Q_OBJECT

 public:
  using Emit = std::function<void(const std::string& name, const nlohmann::json& detail)>;
  // Makes speech-dispatcher's voice list; runs on a worker thread.
  using Lister = std::function<std::vector<ListedVoice>()>;

  // `engine` names the QTextToSpeech plugin ("speechd" on Linux, where speech-dispatcher is
  // reached directly; empty for the platform's).
  explicit SpeechEngine(Emit emit, QString engine = QStringLiteral("speechd"),
                        QObject* parent = nullptr, Lister lister = dispatcherVoiceList);
  ~SpeechEngine() override;

  // Called on this object's thread.
  bool supported();
  // Waits for the voice list.
  nlohmann::json voices();
  // Throws std::runtime_error with the text to show when no voice reads the language. While the
  // voice list is still being made, an utterance that names no voice is read at once by the
  // system's voice for its language.
  std::int64_t speak(const SpeechRequest& request);
  void cancel();

  // speech.* for the page; each call runs on this object's thread.
  void addMethods(api::Registrar& def);

 private:
  struct Dispatcher;
  bool direct() const;
  const std::vector<ListedVoice>& listed();
  void startListing();
  void takeListing();
  void whenListed(api::ReplyFn reply);
  nlohmann::json voicesAnswer();
  const ListedVoice* voiceFor(const SpeechRequest& request);
  void stateChanged(int state);
  void dispatcherEvent(std::size_t message, int type);
  void finish(const char* type, const std::string& message = {});

  Emit emit_;
  QString engineName_;
  Lister lister_;
  bool triedEngine_ = false;
  QElapsedTimer sinceTry_;
  std::unique_ptr<QTextToSpeech> tts_;  // where speech-dispatcher is not reached directly
  std::unique_ptr<Dispatcher> spd_;     // where it is
  std::optional<std::vector<ListedVoice>> voices_;
  QThread* listing_ = nullptr;     // making the list into `made_`
  std::vector<ListedVoice> made_;  // written by `listing_` before it finishes
  std::vector<api::ReplyFn> waiting_;
  std::int64_t next_ = 0;
  std::int64_t current_ = 0;  // 0: none
  std::size_t message_ = 0;   // speech-dispatcher's id of the current utterance
  bool started_ = false;
  QTimer startTimer_{this};  // a child, so that it moves with the engine to its thread
};

// The engine on a thread of its own, where it is made, used and destroyed: speech-dispatcher
// answers slowly (listing every espeak-ng voice takes over a second), and the window's thread,
// which carries every bridge reply, must never wait for it.
class SpeechThread {
 public:
  explicit SpeechThread(SpeechEngine::Emit emit, QString engine = QStringLiteral("speechd"));
  // Stops the thread (once); the engine is destroyed on it as it ends.
  void stop();
  ~SpeechThread() { stop(); }
  SpeechThread(const SpeechThread&) = delete;
  SpeechThread& operator=(const SpeechThread&) = delete;

  SpeechEngine& engine() { return *engine_; }

 private:
  QThread thread_;
  SpeechEngine* engine_;
};

}  // namespace kalamo::app
