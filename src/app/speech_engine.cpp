#include "app/speech_engine.h"

#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QTextToSpeech>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#ifdef KALAMO_HAVE_SPEECHD
#include <libspeechd.h>
#endif

#include "create/narration_voices.h"

namespace kalamo::app {

namespace {

// Qt writes "pt_BR" where the page's language tags have "pt-BR"; speak compares the two as plain
// text.
std::string tagOf(const QLocale& locale) {
  return locale.name().replace(QLatin1Char('_'), QLatin1Char('-')).toStdString();
}

// "pt-BR" and "PT_br" both give "pt"; a tag without a separator is kept whole. The unsigned char
// matters because tolower is undefined for negative values.
std::string primaryOf(std::string_view tag) {
  std::string out(tag.substr(0, tag.find_first_of("-_")));
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

SpeechRequest requestOf(const nlohmann::json& r) {
  if (!r.is_object())
    throw std::runtime_error("speech.speak precisa de {text, voice, lang, rate}.");
  SpeechRequest out;
  if (!r.value("text", nlohmann::json()).is_string())
    throw std::runtime_error("O campo text de speech.speak deve ser um texto.");
  out.text = r["text"].get<std::string>();
  if (const auto v = r.find("voice"); v != r.end() && v->is_string())
    out.voice = v->get<std::string>();
  if (const auto l = r.find("lang"); l != r.end() && l->is_string())
    out.lang = l->get<std::string>();
  if (const auto rate = r.find("rate"); rate != r.end() && rate->is_number())
    out.rate = rate->get<double>();
  return out;
}

}  // namespace

double dispatcherRate(double rate) {
  // NaN would pass through the clamp unchanged, so anything not finite becomes the normal rate.
  if (!std::isfinite(rate)) return 0;
  const double wpm = 170 * rate;
  // The two sides of normal have different spans, 90 words below and 220 above. Rate 0.6 is 102
  // words, so -68/90 or about -0.76; rate 2 is 340 words, so 170/220 or about 0.77; rate 3 passes
  // the top and is clamped to 1.
  const double qt = wpm < 170 ? (wpm - 170) / (170 - 80) : (wpm - 170) / (390 - 170);
  return std::clamp(qt, -1.0, 1.0);
}

std::vector<ListedVoice> dispatcherVoiceList() {
  std::vector<ListedVoice> out;
#ifdef KALAMO_HAVE_SPEECHD
  char* error = nullptr;
  SPDConnection* c = spd_open2("kalamo", "voices", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  std::free(error);
  if (!c) return out;
  char** modules = spd_list_modules(c);
  for (char** m = modules; m && *m; ++m) {
    if (spd_set_output_module(c, *m) != 0) continue;
    SPDVoice** voices = spd_list_synthesis_voices(c);
    for (SPDVoice** v = voices; v && *v; ++v)
      if ((*v)->name && (*v)->language) {
        ListedVoice listed;
        listed.name = (*v)->name;
        listed.lang = (*v)->language;
        listed.module = *m;
        listed.variant =
            (*v)->variant && *(*v)->variant && std::string_view((*v)->variant) != "none";
        out.push_back(std::move(listed));
      }
    if (voices) free_spd_voices(voices);
  }
  if (modules) free_spd_modules(modules);
  spd_close(c);
#endif
  return out;
}

// speech-dispatcher's connection for speaking. Its events come on libspeechd's own thread with
// nothing but the message's id (unique on the server), and go to the engine's thread from here.
struct SpeechEngine::Dispatcher {
#ifdef KALAMO_HAVE_SPEECHD
  explicit Dispatcher(SpeechEngine* owner) : engine(owner) {
    char* error = nullptr;
    connection = spd_open2("kalamo", "speech", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    std::free(error);
    if (!connection) return;
    connection->callback_begin = &onEvent;
    connection->callback_end = &onEvent;
    connection->callback_cancel = &onEvent;
    spd_set_notification_on(connection, SPD_BEGIN);
    spd_set_notification_on(connection, SPD_END);
    spd_set_notification_on(connection, SPD_CANCEL);
    std::lock_guard lock(mutex());
    live().insert(this);
  }
  ~Dispatcher() {
    {
      std::lock_guard lock(mutex());
      live().erase(this);
    }
    if (connection) {
      spd_cancel(connection);
      spd_close(connection);
    }
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::set<Dispatcher*>& live() {
    static std::set<Dispatcher*> all;
    return all;
  }
  // Queued to each engine, which keeps only its own message's events; an engine destroyed
  // meanwhile drops what was queued to it.
  static void onEvent(std::size_t message, std::size_t, SPDNotificationType type) {
    std::lock_guard lock(mutex());
    for (Dispatcher* d : live()) {
      SpeechEngine* e = d->engine;
      QMetaObject::invokeMethod(
          e, [e, message, type] { e->dispatcherEvent(message, static_cast<int>(type)); },
          Qt::QueuedConnection);
    }
  }
  SPDConnection* connection = nullptr;
#else
  explicit Dispatcher(SpeechEngine* owner) : engine(owner) {}
  void* connection = nullptr;
#endif
  SpeechEngine* engine;
};

SpeechEngine::SpeechEngine(Emit emit, QString engine, QObject* parent, Lister lister)
    : QObject(parent),
      emit_(std::move(emit)),
      engineName_(std::move(engine)),
      lister_(std::move(lister)) {
  startTimer_.setSingleShot(true);
  startTimer_.setInterval(kStartTimeoutMs);
  connect(&startTimer_, &QTimer::timeout, this, [this] {
    if (current_ != 0 && !started_) {
      if (tts_) tts_->stop();
      if (spd_ && spd_->connection) {
#ifdef KALAMO_HAVE_SPEECHD
        spd_cancel(spd_->connection);
#endif
      }
      finish("error", kVoiceFailedText);
    }
  });
}

SpeechEngine::~SpeechEngine() {
  if (tts_ && current_ != 0) tts_->stop();
  spd_.reset();
  if (listing_) {
    listing_->wait();
    delete listing_;
  }
}

bool SpeechEngine::direct() const {
#ifdef KALAMO_HAVE_SPEECHD
  return engineName_ == QStringLiteral("speechd");
#else
  return false;
#endif
}

// The synthesizer is reached on first use (SpeechThread uses it as it starts, on its own thread),
// so that starting the program never waits for speech-dispatcher.
bool SpeechEngine::supported() {
  const bool failed =
      direct() ? (spd_ && !spd_->connection) : (tts_ && tts_->state() == QTextToSpeech::Error);
  // A speech service that was not up yet (speech-dispatcher starts on first use) is asked again
  // a while later rather than never.
  if (failed && current_ == 0 && sinceTry_.elapsed() >= kRetryMs) {
    tts_.reset();
    spd_.reset();
    triedEngine_ = false;
  }
  if (!triedEngine_) {
    triedEngine_ = true;
    sinceTry_.start();
    if (direct()) {
      spd_ = std::make_unique<Dispatcher>(this);
      if (spd_->connection && !voices_ && !listing_) startListing();
    } else if (engineName_.isEmpty() || QTextToSpeech::availableEngines().contains(engineName_)) {
      tts_ = engineName_.isEmpty() ? std::make_unique<QTextToSpeech>()
                                   : std::make_unique<QTextToSpeech>(engineName_);
      connect(tts_.get(), &QTextToSpeech::stateChanged, this,
              [this](QTextToSpeech::State state) { stateChanged(static_cast<int>(state)); });
    }
  }
  if (direct()) return spd_ && spd_->connection;
  return tts_ && tts_->state() != QTextToSpeech::Error;
}

void SpeechEngine::startListing() {
  QThread* worker = QThread::create([this] { made_ = lister_(); });
  listing_ = worker;
  connect(worker, &QThread::finished, this, [this, worker] {
    if (listing_ == worker) takeListing();  // else already taken
  });
  worker->start();
}

void SpeechEngine::takeListing() {
  listing_->wait();
  delete listing_;
  listing_ = nullptr;
  // An empty list is not kept: the service may have had no voices yet.
  if (!made_.empty()) voices_ = std::move(made_);
  made_.clear();
  if (waiting_.empty()) return;
  const nlohmann::json answer = voicesAnswer();
  for (api::ReplyFn& reply : std::exchange(waiting_, {})) reply(api::Reply::success(answer));
}

const std::vector<ListedVoice>& SpeechEngine::listed() {
  static const std::vector<ListedVoice> none;
  if (voices_) return *voices_;
  if (!supported()) return none;
  if (direct()) {
    if (!listing_) startListing();
    takeListing();
    return voices_ ? *voices_ : none;
  }
  voices_.emplace();
  // speech-dispatcher answers its own list while Qt walks its locales; its tags and variants win.
  // Qt's plugin reads a voice's language through QLocale, which takes espeak-ng's "pt" (Portugal)
  // for Brazil: both Portuguese voices came out as pt-BR, and Portugal, listed first, was chosen.
  auto tags = std::async(std::launch::async, lister_);
  const QLocale startLocale = tts_->locale();
  const QVoice startVoice = tts_->voice();
  for (const QLocale& locale : tts_->availableLocales()) {
    tts_->setLocale(locale);
    for (const QVoice& v : tts_->availableVoices()) {
      ListedVoice listed;
      listed.name = v.name().toStdString();
      listed.lang = tagOf(v.locale());
      listed.isDefault = v == startVoice;
      listed.voice = v;
      voices_->push_back(std::move(listed));
    }
  }
  tts_->setLocale(startLocale);
  tts_->setVoice(startVoice);
  std::map<std::string, const ListedVoice*> own;
  const std::vector<ListedVoice> dispatcher = tags.get();
  for (const ListedVoice& v : dispatcher) own.emplace(v.name, &v);
  for (ListedVoice& v : *voices_)
    if (const auto it = own.find(v.name); it != own.end()) {
      v.lang = it->second->lang;
      v.variant = it->second->variant;
    }
  if (voices_->empty()) {
    voices_.reset();
    return none;
  }
  return *voices_;
}

nlohmann::json SpeechEngine::voicesAnswer() {
  nlohmann::json list = nlohmann::json::array();
  if (voices_)
    for (const ListedVoice& v : *voices_)
      list.push_back({{"name", v.name},
                      {"lang", v.lang},
                      {"offline", true},  // speech-dispatcher's synthesizers run on this machine
                      {"isDefault", v.isDefault},
                      {"variant", v.variant}});
  const bool available = supported();
  return {{"supported", available}, {"voices", std::move(list)}};
}

nlohmann::json SpeechEngine::voices() {
  listed();
  return voicesAnswer();
}

void SpeechEngine::whenListed(api::ReplyFn reply) {
  if (!supported() || voices_ || !direct()) return reply(api::Reply::success(voices()));
  if (!listing_) startListing();
  waiting_.push_back(std::move(reply));
}

// The named voice when it reads the language, else the language's own tag first, then any voice
// of its primary language.
const ListedVoice* SpeechEngine::voiceFor(const SpeechRequest& request) {
  const std::vector<ListedVoice>& all = listed();
  if (request.voice)
    for (const ListedVoice& v : all)
      if (v.name == *request.voice && primaryOf(v.lang) == primaryOf(request.lang)) return &v;
  const ListedVoice* use = nullptr;
  const std::string primary = primaryOf(request.lang);
  for (const ListedVoice& v : all)
    if (primaryOf(v.lang) == primary && (!use || v.lang == request.lang)) {
      use = &v;
      if (v.lang == request.lang) break;
    }
  return use;
}

std::int64_t SpeechEngine::speak(const SpeechRequest& request) {
  cancel();
  if (!supported()) throw std::runtime_error(kVoiceFailedText);
  if (!direct()) {
    const ListedVoice* use = voiceFor(request);
    if (!use) throw std::runtime_error(kNoVoiceText);
    tts_->setLocale(use->voice.locale());
    tts_->setVoice(use->voice);
    tts_->setRate(dispatcherRate(request.rate));
    current_ = ++next_;
    started_ = false;
    startTimer_.start();
    tts_->say(QString::fromStdString(request.text));
    return current_;
  }
#ifdef KALAMO_HAVE_SPEECHD
  if (!create::systemVoiceTag(request.lang)) throw std::runtime_error(kNoVoiceText);
  // With the list at hand, the voice is chosen from it; until then speech-dispatcher reads the
  // language with its own voice for it.
  const ListedVoice* use = nullptr;
  if (voices_ || (listing_ && listing_->isFinished()) || request.voice) {
    use = voiceFor(request);
    if (!use) throw std::runtime_error(kNoVoiceText);
  }
  SPDConnection* c = spd_->connection;
  spd_set_language(c, use ? use->lang.c_str() : request.lang.c_str());
  if (use) {
    spd_set_output_module(c, use->module.c_str());
    spd_set_synthesis_voice(c, use->name.c_str());
  }
  spd_set_voice_rate(c, static_cast<int>(std::lround(dispatcherRate(request.rate) * 100)));
  const int message = spd_say(c, SPD_TEXT, request.text.c_str());
  if (message < 0) throw std::runtime_error(kVoiceFailedText);
  current_ = ++next_;
  message_ = static_cast<std::size_t>(message);
  started_ = false;
  startTimer_.start();
#endif
  return current_;
}

void SpeechEngine::cancel() {
  startTimer_.stop();
  if (current_ == 0) return;
  current_ = 0;
  started_ = false;
  if (tts_) tts_->stop();
#ifdef KALAMO_HAVE_SPEECHD
  if (spd_ && spd_->connection) spd_cancel(spd_->connection);
#endif
}

void SpeechEngine::dispatcherEvent(std::size_t message, int type) {
#ifdef KALAMO_HAVE_SPEECHD
  if (current_ == 0 || message != message_) return;  // a cancelled utterance settling
  if (type == SPD_EVENT_BEGIN && !started_) {
    started_ = true;
    startTimer_.stop();
    emit_("kalamo:speech", {{"id", current_}, {"type", "start"}});
  } else if (type == SPD_EVENT_END) {
    finish("end");
  } else if (type == SPD_EVENT_CANCEL) {
    finish("error", "interrupted");  // another program's speech cut it short
  }
#else
  (void)message;
  (void)type;
#endif
}

void SpeechEngine::stateChanged(int state) {
  if (current_ == 0) return;
  if (state == QTextToSpeech::Speaking && !started_) {
    started_ = true;
    startTimer_.stop();
    emit_("kalamo:speech", {{"id", current_}, {"type", "start"}});
  } else if (state == QTextToSpeech::Ready && started_) {
    finish("end");
  } else if (state == QTextToSpeech::Error) {
    finish("error", tts_->errorString().isEmpty() ? std::string(kVoiceFailedText)
                                                  : tts_->errorString().toStdString());
  }
  // Ready before the start is the cancelled utterance before this one settling.
}

void SpeechEngine::finish(const char* type, const std::string& message) {
  // The id is copied and the state cleared before the event goes out, so a listener that speaks
  // again at once finds the engine idle.
  const std::int64_t id = current_;
  current_ = 0;
  started_ = false;
  startTimer_.stop();
  nlohmann::json detail = {{"id", id}, {"type", type}};
  if (!message.empty()) detail["message"] = message;
  emit_("kalamo:speech", detail);
}

void SpeechEngine::addMethods(api::Registrar& def) {
  // Each call hops to this object's thread and replies from there.
  const auto onThread = [this](auto work) {
    return [this, work](const api::ArgReader& a, api::ReplyFn reply) {
      QPointer<SpeechEngine> self(this);
      // The one argument travels to the engine's thread by value.
      const nlohmann::json request = a.at(0);
      QMetaObject::invokeMethod(
          this,
          [self, work, request, reply] {
            if (!self) return reply(api::Reply::failure(kVoiceFailedText));
            try {
              reply(api::Reply::success(work(*self, request)));
            } catch (const std::exception& e) {
              reply(api::Reply::failure(e.what()));
            }
          },
          Qt::QueuedConnection);
    };
  };
  // The voice list answers once it is made, and the thread speaks meanwhile.
  def.async("speech.voices", [this](const api::ArgReader&, api::ReplyFn reply) {
    QPointer<SpeechEngine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, reply] {
          if (!self) return reply(api::Reply::failure(kVoiceFailedText));
          self->whenListed(reply);
        },
        Qt::QueuedConnection);
  });
  def.async("speech.speak", onThread([](SpeechEngine& e, const nlohmann::json& request) {
              return nlohmann::json(e.speak(requestOf(request)));
            }));
  def.async("speech.cancel", onThread([](SpeechEngine& e, const nlohmann::json&) {
              e.cancel();
              return nlohmann::json(nullptr);
            }));
}

SpeechThread::SpeechThread(SpeechEngine::Emit emit, QString engine)
    : engine_(new SpeechEngine(std::move(emit), std::move(engine))) {
  thread_.setObjectName(QStringLiteral("speech"));
  engine_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, engine_, &QObject::deleteLater);
  thread_.start();
  // While speech-dispatcher's synthesizer lists its voices, speech-dispatcher may hold an
  // utterance asked for meanwhile until the list is done: listed as the program starts, it is
  // mostly done by the time the first chapter shows.
  QMetaObject::invokeMethod(engine_, &SpeechEngine::supported, Qt::QueuedConnection);
}

void SpeechThread::stop() {
  thread_.quit();
  thread_.wait();
}

}  // namespace kalamo::app
