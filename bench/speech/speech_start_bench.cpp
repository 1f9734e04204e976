// Play to first sound with the system's speech engine: for each run, the time from speak() to
// the start notification the page waits for, and to the first audible sample that reaches the
// PulseAudio null sink (read from its monitor with parec at 10 ms latency, which the figure
// includes). Prints the medians.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include "app/speech_engine.h"

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const char* sink = std::getenv("KALAMO_SPEECH_SINK");

  QElapsedTimer clock;
  clock.start();
  std::optional<qint64> started;
  bool ended = false;
  kalamo::app::SpeechEngine engine([&](const std::string&, const nlohmann::json& d) {
    if (d["type"] == "start")
      started = clock.nsecsElapsed();
    else
      ended = true;
  });
  const auto loop = [&](auto done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::usleep(200);
    }
    return done();
  };

  // The monitor of the sink, as 16-bit mono samples.
  QProcess rec;
  std::optional<qint64> heard;
  qint64 listenFrom = 0;
  QObject::connect(&rec, &QProcess::readyReadStandardOutput, [&] {
    const QByteArray bytes = rec.readAllStandardOutput();
    const qint64 now = clock.nsecsElapsed();
    if (heard || now < listenFrom) return;
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
      if (std::abs(samples[i]) > 64) {
        heard = now;
        return;
      }
  });
  if (sink)
    rec.start(QStringLiteral("parec"),
              {QStringLiteral("-d"), QString::fromLatin1(sink) + QStringLiteral(".monitor"),
               QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
               QStringLiteral("--rate=22050"), QStringLiteral("--raw"),
               QStringLiteral("--latency-msec=10")});

  const std::string text = "O Senhor é o meu pastor; nada me faltará.";
  // The first utterance also loads the voice list and the synthesizer: reported apart.
  std::vector<double> toStart, toSound;
  for (int i = 0; i <= runs; ++i) {
    started.reset();
    heard.reset();
    ended = false;
    QThread::msleep(300);
    QCoreApplication::processEvents();
    const qint64 t0 = clock.nsecsElapsed();
    listenFrom = t0;
    engine.speak({text, std::nullopt, "pt-BR", 1});
    if (!loop([&] { return ended && (heard || !sink); })) {
      std::cerr << "run " << i << ": the utterance did not finish\n";
      return 1;
    }
    const double start = started ? (*started - t0) / 1e6 : -1;
    const double sound = heard ? (*heard - t0) / 1e6 : -1;
    std::cout << (i == 0 ? "first (cold)" : "run " + std::to_string(i)) << ": start " << start
              << " ms, first sample " << sound << " ms\n";
    if (i > 0) {
      toStart.push_back(start);
      if (heard) toSound.push_back(sound);
    }
  }
  rec.kill();
  rec.waitForFinished(1000);
  std::cout << "speak() to start notification, median of " << runs << ": " << median(toStart)
            << " ms\n";
  if (!toSound.empty())
    std::cout << "speak() to first audible sample in the sink, median of " << toSound.size() << ": "
              << median(toSound) << " ms\n";
  return 0;
}
