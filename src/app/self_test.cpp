#include "app/self_test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include "app/main_window.h"

namespace kalamo::app {

namespace {

constexpr int kTimeoutMs = 60000;

// Evaluates `script` until it yields a non-empty string or the time runs out.
QString pollPage(KalamoPage* page, const QString& script, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QString result;
  while (result.isEmpty() && clock.elapsed() < timeoutMs) {
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& v) {
      result = v.toString();
      loop.quit();
    });
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    if (result.isEmpty()) {
      QEventLoop pause;
      QTimer::singleShot(100, &pause, &QEventLoop::quit);
      pause.exec();
    }
  }
  return result;
}

}  // namespace

int runSelfTest(MainWindow& window, const QString& screenshot) {
  QTextStream out(stdout);
  bool failed = false;
  auto check = [&](bool ok, const QString& what) {
    out << (ok ? "ok    " : "FALHA ") << what << "\n";
    out.flush();
    failed = failed || !ok;
  };

  bool loaded = false;
  QEventLoop loop;
  QObject::connect(window.kalamoPage(), &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
    loaded = ok;
    loop.quit();
  });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  window.show();
  window.open();
  loop.exec();
  check(loaded, QStringLiteral("página carregada de app://kalamo/"));

  QString heading = pollPage(
      window.kalamoPage(),
      QStringLiteral("(document.querySelector('main h1')||{}).textContent||''"), kTimeoutMs);
  check(heading == QStringLiteral("Início"),
        QStringLiteral("interface montada (título: %1)").arg(heading));

  QString theme = pollPage(window.kalamoPage(),
                           QStringLiteral("document.documentElement.dataset.theme||''"), 5000);
  check(!theme.isEmpty(),
        QStringLiteral("aparência aplicada antes da interface (tema: %1)").arg(theme));

  const int before = window.bridge()->repliesSent();
  window.kalamoPage()->runJavaScript(QStringLiteral(
      "window.kalamo.invoke('device.set','kalamo:self-test','ok')"
      ".then(()=>window.kalamo.invoke('device.get','kalamo:self-test'))"
      ".then(v=>{window.__selfTest='resposta:'+v},e=>{window.__selfTest='erro:'+e.message})"));
  QString roundTrip = pollPage(window.kalamoPage(), QStringLiteral("window.__selfTest||''"), 10000);
  check(roundTrip == QStringLiteral("resposta:ok") && window.bridge()->repliesSent() >= before + 2,
        QStringLiteral("ponte ida e volta (%1)").arg(roundTrip));

  QString fonts = pollPage(
      window.kalamoPage(),
      QStringLiteral(
          "document.fonts.status==='loaded'&&document.fonts.check('16px Newsreader')?'sim':''"),
      10000);
  check(fonts == QStringLiteral("sim"), QStringLiteral("fontes do programa carregadas"));

  if (!screenshot.isEmpty()) {
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    check(window.grab().save(screenshot), QStringLiteral("imagem salva em %1").arg(screenshot));
  }

  const QStringList& errors = window.kalamoPage()->consoleErrors();
  check(errors.isEmpty(),
        QStringLiteral("nenhum erro no console nem violação de CSP (%1)").arg(errors.size()));
  for (const QString& e : errors) out << "      " << e << "\n";
  out << (failed ? "autoteste falhou\n" : "autoteste concluído\n");
  out.flush();
  return failed ? 1 : 0;
}

}  // namespace kalamo::app
