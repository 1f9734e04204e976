#include "app/main_window.h"

#include <QFile>
#include <QTextStream>
#include <QWebChannel>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <utility>

#include "app/app_scheme.h"

namespace kalamo::app {

namespace {

const QString kSnapshotScript = QStringLiteral("kalamo-device-snapshot");
const QString kChannelScript = QStringLiteral("kalamo-webchannel");

QWebEngineScript startupScript(const QString& name, const QString& source) {
  QWebEngineScript s;
  s.setName(name);
  s.setSourceCode(source);
  s.setInjectionPoint(QWebEngineScript::DocumentCreation);
  s.setWorldId(QWebEngineScript::MainWorld);
  s.setRunsOnSubFrames(false);
  return s;
}

}  // namespace

void KalamoPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int line, const QString& source) {
  if (level == ErrorMessageLevel) {
    errors_ << QStringLiteral("%1 (%2:%3)").arg(message, source).arg(line);
    QTextStream(stderr) << "Kalamo: erro na página: " << message << " (" << source << ":" << line
                        << ")\n";
  }
}

MainWindow::MainWindow(api::Core& core, QWidget* parent)
    : QWebEngineView(parent),
      core_(core),
      profile_(new QWebEngineProfile(this)),  // no storage name: nothing is kept on disk
      page_(nullptr),
      bridge_(new BridgeObject(core, this)),
      channel_(new QWebChannel(this)) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("Kalamo — Mesa de Estudo Bíblico"));
  resize(1440, 900);
  setMinimumSize(1024, 600);

  profile_->installUrlSchemeHandler(kScheme, new AppSchemeHandler(profile_));
  profile_->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  profile_->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  page_ = new KalamoPage(profile_, this);
  // The page's own full-screen requests (worship mode) turn the window full screen and back;
  // leaving full screen in the page (Esc, "Sair") restores the window as it was.
  connect(page_, &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) {
            if (request.origin().scheme() != QLatin1String(kScheme)) return request.reject();
            request.accept();
            if (request.toggleOn()) {
              restoreState_ = windowState() & ~Qt::WindowFullScreen;
              showFullScreen();
            } else {
              setWindowState(restoreState_);
            }
          });
  channel_->registerObject(QStringLiteral("kalamo"), bridge_);
  page_->setWebChannel(channel_);
  setPage(page_);
  // The page records voice notes; the microphone is granted to its own origin and to nothing
  // else, and no other device feature is granted here.
  connect(page_, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, QWebEnginePage::Feature feature) {
            const QUrl own(QString::fromLatin1(kPageUrl));
            const bool ours = origin.scheme() == own.scheme() && origin.host() == own.host();
            page_->setFeaturePermission(origin, feature,
                                        ours && feature == QWebEnginePage::MediaAudioCapture
                                            ? QWebEnginePage::PermissionGrantedByUser
                                            : QWebEnginePage::PermissionDeniedByUser);
          });

  QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (channelJs.open(QIODevice::ReadOnly))
    profile_->scripts()->insert(
        startupScript(kChannelScript, QString::fromUtf8(channelJs.readAll()) +
                                          QStringLiteral("\nwindow.QWebChannel = QWebChannel;")));
  // A reload gets the storage as it is then.
  connect(page_, &QWebEnginePage::loadStarted, this, [this] {
    loaded_ = false;
    refreshStartupScripts();
  });
  connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    loaded_ = ok;
    deliverReferences();
  });
  refreshStartupScripts();
}

// The page goes before the profile it was made from.
MainWindow::~MainWindow() { delete page_; }

void MainWindow::refreshStartupScripts() {
  auto* scripts = profile_->scripts();
  for (const auto& old : scripts->find(kSnapshotScript)) scripts->remove(old);
  const std::string snapshot =
      core_.device().snapshot().dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  scripts->insert(startupScript(
      kSnapshotScript,
      QStringLiteral("window.__KALAMO_DEVICE__=%1;").arg(QString::fromStdString(snapshot))));
}

void MainWindow::open() { setUrl(QUrl(QString::fromLatin1(kPageUrl))); }

void MainWindow::openReference(const QString& text) {
  pendingReferences_ << text;
  if (loaded_) deliverReferences();
}

// The page keeps the texts in window.__KALAMO_OPEN__ until its shell takes them, so a request
// that arrives before the shell is mounted is not lost.
void MainWindow::deliverReferences() {
  for (const QString& text : std::exchange(pendingReferences_, {})) {
    const std::string literal = nlohmann::json(text.toStdString())
                                    .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    page_->runJavaScript(
        QStringLiteral("(window.__KALAMO_OPEN__=window.__KALAMO_OPEN__||[]).push(%1);"
                       "window.dispatchEvent(new Event('kalamo:open-reference'));")
            .arg(QString::fromStdString(literal)));
  }
}

void MainWindow::bringToFront() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

}  // namespace kalamo::app
