// kalamo-desktop: the Kalamo window over the same core as `kalamo serve`.

#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "api/core.h"
#include "app/app_scheme.h"
#include "app/cloud_signals.h"
#include "app/downloads.h"
#include "app/main_window.h"
#include "app/notes_folder_dialog.h"
#include "app/notifications.h"
#include "app/reminder_scheduler.h"
#include "app/self_test.h"
#include "app/single_instance.h"
#include "app/speech_engine.h"
#include "app/startup.h"
#include "app/sync_file_dialog.h"
#include "app/updates.h"

// Works in stages that depend on each other: environment variables, the Qt application, the
// command line, the data folder, the single-instance check, then the core and its window. Locals
// are destroyed in reverse order of declaration and shutdown relies on that, so moving a
// declaration can change what still exists when another goes.
int main(int argc, char** argv) {
  bool selfTest = false, windowless = false;
  // These two flags are looked for by hand because the platform must be chosen before QApplication
  // exists, while the parser runs only after it.
  for (int i = 1; i < argc; ++i) {
    selfTest = selfTest || std::string_view(argv[i]) == "--self-test";
    windowless = windowless || std::string_view(argv[i]) == "--install-for-user";
  }
  if ((selfTest || windowless) && !std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);

  // Qt WebEngine needs custom URL schemes registered before the application object is created.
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
  QCommandLineOption expectOption(
      QStringLiteral("expect-reference"),
      QStringLiteral("Com --self-test: espera que a janela abra esta passagem (vinda da linha de "
                     "comando ou de outra execução)."),
      QStringLiteral("referência"));
  QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                   QStringLiteral("Pasta de dados (em vez de KALAMO_DATA_DIR)."),
                                   QStringLiteral("pasta"));
  QCommandLineOption keychainOption(
      QStringLiteral("expect-keychain"),
      QStringLiteral(
          "Com --self-test: guarda, lê e apaga um segredo no cofre de senhas do sistema."));
  cli.addOption(selfTestOption);
  cli.addOption(keychainOption);
  cli.addOption(screenshotOption);
  cli.addOption(expectOption);
  QCommandLineOption installOption(
      QStringLiteral("install-for-user"),
      QStringLiteral("Instala esta cópia do Kalamo para o usuário, com atualização automática."));
  cli.addOption(dataDirOption);
  cli.addOption(installOption);
  cli.addPositionalArgument(QStringLiteral("referência"),
                            QStringLiteral("Passagem a abrir, como \"Romanos 8\"."));
  // Ends the process itself for --help, --version or an option it does not know, so nothing below
  // runs then.
  cli.process(app);
  // Words are joined, so Romanos 8 without quotes gives the same text as "Romanos 8" with them.
  const QString reference = cli.positionalArguments().join(QLatin1Char(' ')).trimmed();

  // The self-test never touches the user's data unless a folder is named.
  std::optional<QTemporaryDir> scratch;
  // A named folder wins over the scratch one, also in a self-test; either replaces a
  // KALAMO_DATA_DIR from the environment.
  if (cli.isSet(dataDirOption)) {
    ::setenv("KALAMO_DATA_DIR", cli.value(dataDirOption).toLocal8Bit().constData(), 1);
  } else if (selfTest) {
    // Held by a variable of main, so the folder lasts until main returns and is then removed.
    scratch.emplace();
    ::setenv("KALAMO_DATA_DIR", scratch->path().toLocal8Bit().constData(), 1);
  }

  // Comes before the instance check, so an open window on the same folder does not turn this
  // launch away.
  if (cli.isSet(installOption)) return kalamo::app::installForUser(std::cout);

  // One window per data folder: a later launch hands its reference to it and leaves.
  const auto dataDir = kalamo::api::dataDirectoryOrNone();
  std::optional<kalamo::app::SingleInstance> instance;
  // Without a data folder the check is skipped and instance stays empty.
  if (dataDir) {
    instance.emplace(*dataDir);
    if (!instance->acquire()) {
      QString problem;
      // An empty reference is handed over too; the open window then only comes to the front.
      if (instance->handOver(reference, problem)) return 0;
      std::cerr << "Kalamo já está aberto com esta pasta de dados, mas " << problem.toStdString()
                << ".\n";
      return 1;
    }
  }

  kalamo::app::runStartupHook(std::cerr);
  // After an update the new version starts from the launcher once this one has let go of the
  // data folder.
  auto restart = [&app, &instance](const std::filesystem::path& launcher) {
    // Queued, so the caller returns before the program starts to close.
    QMetaObject::invokeMethod(
        &app,
        [&instance, launcher] {
          // The hold on the data folder must go before the launcher starts, or the new process
          // could find it taken, hand over to this one and leave.
          instance.reset();
          QProcess::startDetached(QString::fromStdString(launcher.string()), {});
          QApplication::quit();
        },
        Qt::QueuedConnection);
  };
  kalamo::api::CloudOptions cloud;
  cloud.secrets = kalamo::app::keychainSecrets();
  // Both stay null until the core exists. The lambdas below capture them by reference, so they see
  // the values assigned after the core is built.
  kalamo::api::DeviceStore* device = nullptr;
  kalamo::api::EventBus* events = nullptr;
  // The system's speech has a thread of its own: reaching speech-dispatcher and listing its
  // voices takes about a second, which the window and the bridge must not wait for.
  QThread speechThread;
  speechThread.setObjectName(QStringLiteral("speech"));
  // Made without a parent, as Qt does not move an object with a parent to another thread; the
  // finished signal below frees it.
  auto* speech =
      new kalamo::app::SpeechEngine([&events](const std::string& name, const nlohmann::json& d) {
        if (events) events->emit(name, d);
      });
  speech->moveToThread(&speechThread);
  QObject::connect(&speechThread, &QThread::finished, speech, &QObject::deleteLater);
  speechThread.start();
  const auto platformMethods = [&device, speech](kalamo::api::MethodTable& table) {
    speech->addMethods(table);
    kalamo::app::addNotificationMethods(table);
    kalamo::app::addFolderMethods(table);
    kalamo::app::addSyncFileDialog(table, device);
    kalamo::app::addNotesFolderDialog(table, device);
  };
  kalamo::api::Core core({dataDir, kalamo::app::desktopUpdates(restart), platformMethods,
                          kalamo::app::downloadsLocation, std::move(cloud), true});
  device = &core.device();
  events = &core.events();
  // Stopped (and the engine deleted on its thread) before the core and its event bus go.
  struct StopSpeech {
    QThread& thread;
    // The guard is declared after the core, so this runs before the core's destructor; wait()
    // holds it until the thread has ended.
    ~StopSpeech() {
      thread.quit();
      thread.wait();
    }
  } stopSpeech{speechThread};
  kalamo::app::MainWindow window(core);
  kalamo::app::CloudSignals cloudSignals(core, window);
  if (instance)
    QObject::connect(&*instance, &kalamo::app::SingleInstance::requested, &window,
                     [&window](const QString& text) {
                       window.bringToFront();
                       if (!text.isEmpty()) window.openReference(text);
                     });
  // The page is not loaded yet, so the window keeps the text and delivers it when loading
  // finishes.
  if (!reference.isEmpty()) window.openReference(reference);
  // The self-test shows and opens the window itself, and returns before the reminder is made.
  if (selfTest)
    return kalamo::app::runSelfTest(window, {cli.value(screenshotOption), cli.value(expectOption),
                                             !reference.isEmpty(), cli.isSet(keychainOption)});
  window.show();
  window.open();
  kalamo::app::ReminderScheduler reminder(core);
  reminder.start();
  return app.exec();
}
