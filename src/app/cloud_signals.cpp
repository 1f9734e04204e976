/*
 * Feeds the cloud code from the desktop: secrets from the keychain, window visibility and regained
 * network. A secret call is queued to the keychain thread and blocks its caller until the result
 * is there, while window events are reduced to changes of one flag before they reach the core.
 */
#include "app/cloud_signals.h"

#include <QEvent>
#include <QNetworkInformation>
#include <QThread>
#include <QWidget>
#include <utility>

#include "app/credential_store.h"

namespace kalamo::app {

namespace {

class KeychainSecrets : public cloud::SecretStore {
 public:
  KeychainSecrets() : context_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("kalamo-keychain"));
    context_->moveToThread(&thread_);
    thread_.start();
    // Creates the store on the thread that will use it; the call blocks, so the store exists when
    // the constructor returns.
    onThread([this] {
      store_ = makeKeychainStore();
      return true;
    });
  }
  ~KeychainSecrets() override {
    // The store is destroyed on its own thread, while that thread still runs its event loop; after
    // quit() this blocking call would never be served.
    onThread([this] {
      store_.reset();
      return true;
    });
    thread_.quit();
    thread_.wait();
  }

  std::optional<std::string> read(const std::string& key) override {
    return onThread([&] { return store_->read(key); });
  }
  bool write(const std::string& key, const std::string& secret) override {
    return onThread([&] { return store_->write(key, secret); });
  }
  void remove(const std::string& key) override {
    onThread([&] {
      store_->remove(key);
      return true;
    });
  }

 private:
  // Must not be called from the keychain thread itself, where a blocking queued call deadlocks.
  // Capturing by reference works because the caller waits for the lambda to end.
  template <class Fn>
  auto onThread(Fn fn) -> decltype(fn()) {
    decltype(fn()) out{};
    QMetaObject::invokeMethod(
        context_.get(), [&] { out = fn(); }, Qt::BlockingQueuedConnection);
    return out;
  }

  QThread thread_;
  std::unique_ptr<QObject> context_;
  std::unique_ptr<CredentialStore> store_;  // lives on the keychain thread
};

}  // namespace

std::shared_ptr<cloud::SecretStore> keychainSecrets() {
  return std::make_shared<KeychainSecrets>();
}

CloudSignals::CloudSignals(api::Core& core, QWidget& window, QObject* parent)
    : QObject(parent), core_(core) {
  window.installEventFilter(this);
  if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) {
              if (r == QNetworkInformation::Reachability::Online) core_.cloud().networkBack();
            });
  }
}

bool CloudSignals::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::Show:
      setVisible(!(window && window->isMinimized()));
      break;
    case QEvent::Hide:
      setVisible(false);
      break;
    case QEvent::WindowStateChange:
      if (window) setVisible(!window->isMinimized() && window->isVisible());
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CloudSignals::setVisible(bool visible) {
  // Show and WindowStateChange can report the same state, so only a change is passed on. The flag
  // starts false, so a Hide before the first Show sends nothing.
  if (visible == visible_) return;
  visible_ = visible;
  core_.cloud().windowVisible(visible);
}

}  // namespace kalamo::app
