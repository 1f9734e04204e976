#pragma once
// What the desktop gives the account and sync: the platform's credential store for the token,
// and the signals the automatic sync listens to (the window hidden or shown again, the network
// back).

#include <QObject>
#include <memory>

#include "api/core.h"
#include "cloud/secret_store.h"

class QWidget;

namespace kalamo::app {

// The system keyring (qtkeychain) behind the sync's secret store. Every keychain job runs on one
// thread of its own with its own event loop, whichever thread asks (the study thread, a sync
// worker), so no caller depends on the window's event loop being free.
std::shared_ptr<cloud::SecretStore> keychainSecrets();

class CloudSignals : public QObject {
  Q_OBJECT
 public:
  // Watches `window` (shown, hidden, minimised) and the system's network reachability.
  CloudSignals(api::Core& core, QWidget& window, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setVisible(bool visible);

  api::Core& core_;
  bool visible_ = false;
};

}  // namespace kalamo::app
