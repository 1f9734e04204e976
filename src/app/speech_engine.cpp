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
#include <stdexcept>

#ifdef KALAMO_HAVE_SPEECHD
#include <libspeechd.h>
#endif

namespace kalamo::app {

namespace {

std::string tagOf(const QLocale& locale) {
  return locale.name().replace(QLatin1Char('_'), QLatin1Char('-')).toStdString();
}

std::string primaryOf(std::string_view tag) {
  std::string out(tag.substr(0, tag.find_first_of("-_")));
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct DispatcherVoice {
  std::string lang;
  bool variant = false;
};

// speech-dispatcher's own tag and variant for each voice name. Qt's plugin reads a voice's
// language through QLocale, which takes espeak-ng's "pt" (Portugal) for Brazil: both Portuguese
// voices came out as pt-BR, and Portugal, listed first, was the one chosen.
std::map<std::string, DispatcherVoice> dispatcherVoices() {
  std::map<std::string, DispatcherVoice> out;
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
      if ((*v)->name && (*v)->language)
        out.emplace((*v)->name,
                    DispatcherVoice{(*v)->language, (*v)->variant && *(*v)->variant &&
                                                        std::string_view((*v)->variant) != "none"});
    if (voices) free_spd_voices(voices);
  }
  if (modules) free_spd_modules(modules);
  spd_close(c);
#endif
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
  if (!std::isfinite(rate)) return 0;
  const double wpm = 170 * rate;
  const double qt = wpm < 170 ? (wpm - 170) / (170 - 80) : (wpm - 170) / (390 - 170);
  return std::clamp(qt, -1.0, 1.0);
}

SpeechEngine::SpeechEngine(Emit emit, QString engine, QObject* parent)
    : QObject(parent), emit_(std::move(emit)), engineName_(std::move(engine)) {
  startTimer_.setSingleShot(true);
  startTimer_.setInterval(kStartTimeoutMs);
  connect(&startTimer_, &QTimer::timeout, this, [this] {
    if (current_ != 0 && !started_) {
      if (tts_) tts_->stop();
      finish("error", kVoiceFailedText);
    }
  });
}

SpeechEngine::~SpeechEngine() {
  if (tts_ && current_ != 0) tts_->stop();
}

// The synthesizer is reached on first use, so that starting the program never waits for
// speech-dispatcher.
bool SpeechEngine::supported() {
  // A speech service that was not up yet (speech-dispatcher starts on first use) is asked again
  // a while later rather than never.
  if (tts_ && tts_->state() == QTextToSpeech::Error && current_ == 0 &&
      sinceTry_.elapsed() >= kRetryMs) {
    tts_.reset();
    triedEngine_ = false;
  }
  if (!triedEngine_) {
    triedEngine_ = true;
    sinceTry_.start();
    if (engineName_.isEmpty() || QTextToSpeech::availableEngines().contains(engineName_))
      tts_ = engineName_.isEmpty() ? std::make_unique<QTextToSpeech>()
                                   : std::make_unique<QTextToSpeech>(engineName_);
    if (tts_)
      connect(tts_.get(), &QTextToSpeech::stateChanged, this,
              [this](QTextToSpeech::State state) { stateChanged(static_cast<int>(state)); });
  }
  return tts_ && tts_->state() != QTextToSpeech::Error;
}

const std::vector<SpeechEngine::Listed>& SpeechEngine::listed() {
  // An empty list is not kept: the service may have had no voices yet.
  if (voices_ && !voices_->empty()) return *voices_;
  voices_.emplace();
  if (!supported()) return *voices_;
  // speech-dispatcher answers its own list while Qt walks its locales.
  auto tags = std::async(std::launch::async, dispatcherVoices);
  const QLocale startLocale = tts_->locale();
  const QVoice startVoice = tts_->voice();
  for (const QLocale& locale : tts_->availableLocales()) {
    tts_->setLocale(locale);
    for (const QVoice& v : tts_->availableVoices())
      voices_->push_back({v, tagOf(v.locale()), v == startVoice});
  }
  tts_->setLocale(startLocale);
  tts_->setVoice(startVoice);
  const std::map<std::string, DispatcherVoice> own = tags.get();
  for (Listed& v : *voices_)
    if (const auto it = own.find(v.voice.name().toStdString()); it != own.end()) {
      v.lang = it->second.lang;
      v.variant = it->second.variant;
    }
  return *voices_;
}

nlohmann::json SpeechEngine::voices() {
  nlohmann::json list = nlohmann::json::array();
  for (const Listed& v : listed())
    list.push_back({{"name", v.voice.name().toStdString()},
                    {"lang", v.lang},
                    {"offline", true},  // speech-dispatcher's synthesizers run on this machine
                    {"isDefault", v.isDefault},
                    {"variant", v.variant}});
  const bool available = supported();
  return {{"supported", available}, {"voices", std::move(list)}};
}

std::int64_t SpeechEngine::speak(const SpeechRequest& request) {
  cancel();
  if (!supported()) throw std::runtime_error(kVoiceFailedText);
  const std::vector<Listed>& all = listed();
  const Listed* use = nullptr;
  if (request.voice)
    for (const Listed& v : all)
      if (v.voice.name().toStdString() == *request.voice &&
          primaryOf(v.lang) == primaryOf(request.lang)) {
        use = &v;
        break;
      }
  if (!use) {
    // The language's own tag first, then any voice of its primary language.
    const std::string primary = primaryOf(request.lang);
    for (const Listed& v : all)
      if (primaryOf(v.lang) == primary && (!use || v.lang == request.lang)) {
        use = &v;
        if (v.lang == request.lang) break;
      }
  }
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

void SpeechEngine::cancel() {
  startTimer_.stop();
  if (current_ == 0) return;
  current_ = 0;
  started_ = false;
  if (tts_) tts_->stop();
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
  def.async("speech.voices",
            onThread([](SpeechEngine& e, const nlohmann::json&) { return e.voices(); }));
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
}

void SpeechThread::stop() {
  thread_.quit();
  thread_.wait();
}

}  // namespace kalamo::app
