/*
 * Drives the real window through start-up and a series of checks, printing a line for each and
 * returning 1 if one failed, else 0. Results come out of the page in two steps: a script stores a
 * string in a window global, then pollPage reads it until it is not empty, with local event loops
 * keeping Qt running meanwhile. Order matters: the load handler and the chapter probe are in place
 * before the page opens, the bridge timing reads the key that the round trip wrote, and the
 * console errors are judged last. Timings are printed without affecting the result.
 */
#include "app/self_test.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "api/core.h"
#include "app/main_window.h"
#include "cloud/secret_store.h"

namespace kalamo::app {

namespace {

// Limits each wait separately, not the whole run, so several silent steps add up to several
// minutes.
constexpr int kTimeoutMs = 60000;

// Evaluates `script` until it yields a non-empty string or the time runs out.
QString pollPage(KalamoPage* page, const QString& script, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QString result;
  while (result.isEmpty() && clock.elapsed() < timeoutMs) {
    // runJavaScript answers through a callback, so a local event loop turns until the answer comes
    // or 500 ms have passed.
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& v) {
      result = v.toString();
      loop.quit();
    });
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    // An empty answer means "not yet": the page gets 100 ms before it is asked again.
    if (result.isEmpty()) {
      QEventLoop pause;
      QTimer::singleShot(100, &pause, &QEventLoop::quit);
      pause.exec();
    }
  }
  // Still empty when the time ran out, so scripts passed here must yield text for every final
  // outcome, errors included.
  return result;
}

// Milliseconds since this process started, from the kernel's record of its start (10 ms steps).
double processAgeMs() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The command name stands in parentheses and may itself hold spaces or a ')', so the last ')'
  // marks its end; close + 2 skips it and the space after it.
  const auto close = stat.rfind(')');
  // -1 means the age is not known; the caller prints the figure only when it is above zero.
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Fields after the command name start at the third; the start time is the 22nd.
  for (int i = 3; i < 22 && fields >> field;) ++i;
  // The loop has consumed fields 3 to 21, so the next read gives field 22.
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  // The kernel counts the start time from boot with suspended time included, as CLOCK_BOOTTIME
  // does; a clock that stops during suspend would give a wrong age.
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  // Ticks become milliseconds: at 100 ticks a second, 12345 ticks are 123450 ms after boot.
  return nowMs - startTicks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

// Expects a window that has been neither shown nor opened. A failed check does not end the run, so
// one run reports on all the steps it reaches.
int runSelfTest(MainWindow& window, const SelfTestOptions& options) {
  QTextStream out(stdout);
  bool failed = false;
  // Once set, failed stays set. Each line is flushed at once, so the output shows how far a run
  // got if it stops early.
  auto check = [&](bool ok, const QString& what) {
    out << (ok ? "ok    " : "FALHA ") << what << "\n";
    out.flush();
    failed = failed || !ok;
  };

  bool loaded = false;
  QEventLoop loop;
  // The loop ends on loadFinished or on the timeout below; a timeout leaves loaded false, which
  // fails the first check.
  QObject::connect(window.kalamoPage(), &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
    loaded = ok;
    loop.quit();
  });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  // The first chapter: the frame after the passage's verses appear, on the wall clock, while the
  // page also asks for the system's voices as soon as it can (as the reader's player does).
  if (options.openingReference) {
    // Runs in the page's main world, where it can see window.kalamo and where the polls read its
    // globals.
    QWebEngineScript probe;
    probe.setName(QStringLiteral("kalamo-self-test-chapter"));
    probe.setInjectionPoint(QWebEngineScript::DocumentCreation);
    probe.setWorldId(QWebEngineScript::MainWorld);
    // The observer disconnects at the first failure message or verse, so the chapter result is
    // written once. For verses it waits for an animation frame and stores timeOrigin + now, which
    // is milliseconds since the epoch. The asked flag keeps the voices request to a single call.
    probe.setSourceCode(
        QStringLiteral("let asked=false;new MutationObserver((_,o)=>{"
                       "if(!asked&&window.kalamo){asked=true;const t=performance.now();"
                       "window.kalamo.invoke('speech.voices').then(r=>{window.__selfTestVoices="
                       "(performance.now()-t).toFixed(0)+' ms ('+r.voices.length+' vozes)'},"
                       "e=>{window.__selfTestVoices='erro: '+e.message})}"
                       "if(document.querySelector('.passage-failure')){o.disconnect();"
                       "window.__selfTestChapter='falha'}"
                       "else if(document.querySelector('.verses, .parallel-row.verse'))"
                       "{o.disconnect();requestAnimationFrame(()=>{window.__selfTestChapter="
                       "String(performance.timeOrigin+performance.now())})}})"
                       ".observe(document,{childList:true,subtree:true});"));
    window.kalamoPage()->scripts().insert(probe);
  }
  // Also milliseconds since the epoch, so it can be subtracted from the probe's time: shown at
  // 1000 and painted at 1850 prints 850.
  const qint64 shownAt = QDateTime::currentMSecsSinceEpoch();
  window.show();
  window.open();
  loop.exec();
  check(loaded, QStringLiteral("página carregada de app://kalamo/"));

  // Empty while there is no main element, which keeps the poll going; a main without a heading
  // gives "(sem título)" and ends it.
  QString heading = pollPage(
      window.kalamoPage(),
      QStringLiteral("(()=>{const m=document.querySelector('main');if(!m)return '';"
                     "const h=m.querySelector('h1');return (h&&h.textContent)||'(sem título)'})()"),
      kTimeoutMs);
  // With a passage to open the title depends on that passage, so a heading of some kind is enough;
  // otherwise it must be the start page's.
  check(options.openingReference ? !heading.isEmpty() : heading == QStringLiteral("Início"),
        QStringLiteral("interface montada (título: %1)").arg(heading));

  if (options.openingReference) {
    const QString chapterAt =
        pollPage(window.kalamoPage(), QStringLiteral("window.__selfTestChapter||''"), kTimeoutMs);
    // Without packs the reader answers with its message instead of a chapter.
    const bool painted = !chapterAt.isEmpty() && chapterAt != QStringLiteral("falha");
    // "falha" passes as well, since the reader did answer; only silence until the timeout fails.
    check(!chapterAt.isEmpty(), QStringLiteral("leitor respondeu (%1)")
                                    .arg(painted ? QStringLiteral("capítulo pintado")
                                                 : QStringLiteral("sem o capítulo")));
    if (painted)
      out << "      primeiro capítulo pintado: "
          << QString::number(chapterAt.toDouble() - double(shownAt), 'f', 0)
          << " ms após a janela aparecer\n";
    const QString voices =
        pollPage(window.kalamoPage(), QStringLiteral("window.__selfTestVoices||''"), kTimeoutMs);
    out << "      vozes do sistema listadas em " << voices << "\n";
  }

  QString theme =
      pollPage(window.kalamoPage(), QStringLiteral("document.documentElement.dataset.theme||''"),
               kTimeoutMs);
  check(!theme.isEmpty(),
        QStringLiteral("aparência aplicada antes da interface (tema: %1)").arg(theme));

  // The set and the get below each need a reply, so the count must grow by at least two; it may
  // grow more, as the page makes calls of its own.
  const int before = window.bridge()->repliesSent();
  window.kalamoPage()->runJavaScript(QStringLiteral(
      "window.kalamo.invoke('device.set','kalamo:self-test','ok')"
      ".then(()=>window.kalamo.invoke('device.get','kalamo:self-test'))"
      ".then(v=>{window.__selfTest='resposta:'+v},e=>{window.__selfTest='erro:'+e.message})"));
  // A rejected call stores "erro:" and its message, so the poll ends at once and the printed line
  // shows the reason.
  QString roundTrip =
      pollPage(window.kalamoPage(), QStringLiteral("window.__selfTest||''"), kTimeoutMs);
  check(roundTrip == QStringLiteral("resposta:ok") && window.bridge()->repliesSent() >= before + 2,
        QStringLiteral("ponte ida e volta (%1)").arg(roundTrip));

  window.kalamoPage()->runJavaScript(
      QStringLiteral("window.kalamo.invoke('getPlanProgress')"
                     ".then(v=>{window.__selfTestStudy=Array.isArray(v)?'lista':'outro'},"
                     "e=>{window.__selfTestStudy='erro:'+e.message})"));
  QString study =
      pollPage(window.kalamoPage(), QStringLiteral("window.__selfTestStudy||''"), kTimeoutMs);
  check(study == QStringLiteral("lista"),
        QStringLiteral("serviço de estudo responde (%1)").arg(study));

  // Start-up time: the page's first contentful paint on the wall clock, against the moment the
  // process started (both on the wall clock, read now).
  const QString paintedAgo = pollPage(
      window.kalamoPage(),
      QStringLiteral("(()=>{const p=performance.getEntriesByName('first-contentful-paint')[0];"
                     "return p?String(performance.now()-p.startTime):''})()"),
      5000);
  // Read straight after the poll, as both values are ages counted back from now: a process 2500 ms
  // old whose paint was 1700 ms ago painted 800 ms after its start.
  const double age = processAgeMs();
  if (!paintedAgo.isEmpty() && age > 0)
    out << "      primeiro quadro pintado: " << QString::number(age - paintedAgo.toDouble(), 'f', 0)
        << " ms após o início do processo\n";

  // The calls run one after another, so each time is that of a single round trip. Of the 200
  // sorted times, t[100] is the upper of the two middle ones.
  window.kalamoPage()->runJavaScript(QStringLiteral(
      "(async()=>{const t=[];for(let i=0;i<200;i++){const a=performance.now();"
      "await window.kalamo.invoke('device.get','kalamo:self-test');t.push(performance.now()-a)}"
      "t.sort((x,y)=>x-y);window.__selfTestBridge=t[100].toFixed(3)})()"));
  const QString bridgeMs =
      pollPage(window.kalamoPage(), QStringLiteral("window.__selfTestBridge||''"), kTimeoutMs);
  if (!bridgeMs.isEmpty())
    out << "      ponte: mediana de " << bridgeMs << " ms por chamada (200 chamadas)\n";

  // The system's voice for Portuguese text, as the listen player would choose it (reported, not
  // checked: a machine may have no speech service).
  window.kalamoPage()->runJavaScript(QStringLiteral(
      "window.kalamo.invoke('speech.voices').then(a=>window.kalamo.invoke('narration.voice',"
      "{language:'pt',voices:a.voices,supported:a.supported}))"
      ".then(c=>{window.__selfTestVoice=c.chosen?c.chosen.name+' ('+c.chosen.lang+')':c.reason},"
      "e=>{window.__selfTestVoice='erro: '+e.message})"));
  // Holds the chosen voice, the reason none was chosen, or the error text.
  const QString voice =
      pollPage(window.kalamoPage(), QStringLiteral("window.__selfTestVoice||''"), kTimeoutMs);
  out << "      voz para português: " << voice << "\n";

  // Loaded on request, since a page may not use the reading face yet (the reader opened at a
  // passage without packs shows only a message).
  window.kalamoPage()->runJavaScript(
      QStringLiteral("document.fonts.load('16px Newsreader')"
                     ".then(f=>{window.__selfTestFonts=f.length?'sim':'não'})"));
  // load() resolves with the faces it matched; an empty list becomes "não" and fails the check
  // without waiting for the timeout.
  QString fonts =
      pollPage(window.kalamoPage(), QStringLiteral("window.__selfTestFonts||''"), kTimeoutMs);
  check(fonts == QStringLiteral("sim"), QStringLiteral("fontes do programa carregadas"));

  if (!options.expectReference.isEmpty()) {
    // The passage as the core's parser titles it, against the passage the shell shows.
    const std::string literal = nlohmann::json(options.expectReference.toStdString()).dump();
    // The text goes in as a JSON literal, already quoted and escaped, so quotes in the reference
    // do not break the script.
    window.kalamoPage()->runJavaScript(
        QStringLiteral("window.kalamo.invoke('text.parseReference',%1)"
                       ".then(r=>{window.__selfTestExpect=r?r.title:'(não é uma referência)'})")
            .arg(QString::fromStdString(literal)));
    // Yields the title only once the ref parameter in the page's address equals it. Until then the
    // answer is empty, so a passage that does not open fails by timeout.
    const QString opened = pollPage(
        window.kalamoPage(),
        QStringLiteral("window.__selfTestExpect&&new URLSearchParams(location.search).get('ref')"
                       "===window.__selfTestExpect?window.__selfTestExpect:''"),
        kTimeoutMs);
    check(!opened.isEmpty(), QStringLiteral("passagem aberta: %1").arg(opened));
  }

  // The automatic sync hears the window: hidden or minimised is away, shown again is back.
  const auto settle = [] {
    // Window state changes arrive as events, so the loop turns for 200 ms before the state is
    // read.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
  };
  api::CloudRuntime& cloud = window.core().cloud();
  // Each state is read right after its change and judged together below; the expected values, in
  // order, are 1, 0, 1, 0, 1.
  const bool shown = cloud.windowIsVisible();
  window.showMinimized();
  settle();
  const bool minimised = cloud.windowIsVisible();
  window.showNormal();
  settle();
  const bool restored = cloud.windowIsVisible();
  window.hide();
  settle();
  const bool hidden = cloud.windowIsVisible();
  window.show();
  settle();
  const bool back = cloud.windowIsVisible();
  check(shown && !minimised && restored && !hidden && back,
        QStringLiteral("a sincronização sabe da janela (aberta %1, minimizada %2, restaurada %3, "
                       "escondida %4, de volta %5)")
            .arg(shown)
            .arg(minimised)
            .arg(restored)
            .arg(hidden)
            .arg(back));

  if (options.expectKeychain) {
    // Through the same adapter the sync token goes through, on its own keyring thread.
    const auto& secrets = window.core().options().cloud.secrets;
    const std::string key = "kalamo-self-test";
    // The time makes the value differ between runs, so an entry left by an earlier run is not
    // taken for this one.
    const std::string secret = "segredo-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    const bool written = secrets && secrets->write(key, secret);
    const auto read = secrets ? secrets->read(key) : std::nullopt;
    // Removed even when the write or the read failed, so the test entry is not left behind on
    // purpose.
    if (secrets) secrets->remove(key);
    const auto gone = secrets ? secrets->read(key) : std::nullopt;
    // Without a store, written is false and the check fails with "sem cofre"; an empty read does
    // not equal the secret either.
    check(written && read == secret && !gone,
          QStringLiteral("cofre de senhas do sistema guarda, lê e apaga (%1)")
              .arg(!secrets  ? QStringLiteral("sem cofre")
                   : written ? QStringLiteral("gravado")
                             : QStringLiteral("recusado")));
  }

  const QString& screenshot = options.screenshot;
  if (!screenshot.isEmpty()) {
    // The window has just been hidden and shown again, so the page gets 300 ms to draw before the
    // picture is taken.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    // save() returns false when the file cannot be written, which fails the check.
    check(window.grab().save(screenshot), QStringLiteral("imagem salva em %1").arg(screenshot));
  }

  // The list has grown since the page was made, so it covers start-up and the scripts above; one
  // console error is enough to fail the run.
  const QStringList& errors = window.kalamoPage()->consoleErrors();
  check(errors.isEmpty(),
        QStringLiteral("nenhum erro no console nem violação de CSP (%1)").arg(errors.size()));
  for (const QString& e : errors) out << "      " << e << "\n";
  out << (failed ? "autoteste falhou\n" : "autoteste concluído\n");
  out.flush();
  return failed ? 1 : 0;
}

}  // namespace kalamo::app
