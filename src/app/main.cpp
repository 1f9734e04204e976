// kalamo-desktop: the Kalamo window over the same core as `kalamo serve`.

#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "api/core.h"
#include "app/app_scheme.h"
#include "app/main_window.h"
#include "app/self_test.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  bool selfTest = false;
  for (int i = 1; i < argc; ++i) selfTest = selfTest || std::string_view(argv[i]) == "--self-test";
  if (selfTest && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);

  kalamo::app::registerAppScheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalamo"));
  QApplication::setApplicationVersion(QStringLiteral(KALAMO_VERSION));
  QApplication::setOrganizationDomain(QStringLiteral("kalamo.app"));

  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("Kalamo — Mesa de Estudo Bíblico"));
  cli.addHelpOption();
  cli.addVersionOption();
  QCommandLineOption selfTestOption(
      QStringLiteral("self-test"),
      QStringLiteral("Carrega a interface fora da tela, testa a ponte e sai."));
  QCommandLineOption screenshotOption(
      QStringLiteral("screenshot"), QStringLiteral("Com --self-test: salva uma imagem da janela."),
      QStringLiteral("arquivo"));
  cli.addOption(selfTestOption);
  cli.addOption(screenshotOption);
  cli.process(app);

  // The self-test never touches the user's data.
  std::optional<QTemporaryDir> scratch;
  if (selfTest) {
    scratch.emplace();
    ::setenv("KALAMO_DATA_DIR", scratch->path().toLocal8Bit().constData(), 1);
  }

  kalamo::app::runStartupHook(std::cerr);
  kalamo::api::Core core({kalamo::api::dataDirectoryOrNone()});
  kalamo::app::MainWindow window(core);
  if (selfTest) return kalamo::app::runSelfTest(window, cli.value(screenshotOption));
  window.show();
  window.open();
  return app.exec();
}
