#pragma once
// The one window "main": a web view on app://kalamo/ with the bridge published over
// WebChannel and, before the page's first script, qwebchannel.js and the device-storage
// snapshot. The profile keeps nothing on disk: state belongs to the core.

#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "api/core.h"
#include "app/bridge_object.h"

class QWebChannel;
class QWebEngineProfile;

namespace kalamo::app {

// A page that keeps the console errors (CSP violations included) for the self-test.
class KalamoPage : public QWebEnginePage {
  Q_OBJECT
 public:
  using QWebEnginePage::QWebEnginePage;
  const QStringList& consoleErrors() const { return errors_; }

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;

 private:
  QStringList errors_;
};

class MainWindow : public QWebEngineView {
  Q_OBJECT
 public:
  explicit MainWindow(api::Core& core, QWidget* parent = nullptr);
  ~MainWindow() override;

  void open();
  // Has the page open `text` the way the palette's "Ir para" does (the page reads it through the
  // core's reference parser). Requests made before the page has loaded wait for it.
  void openReference(const QString& text);
  // Shows the window in front of the others, restored when it was minimised.
  void bringToFront();
  KalamoPage* kalamoPage() const { return page_; }
  BridgeObject* bridge() const { return bridge_; }
  api::Core& core() const { return core_; }

 private:
  void refreshStartupScripts();
  void deliverReferences();

  api::Core& core_;
  QWebEngineProfile* profile_;
  KalamoPage* page_;
  BridgeObject* bridge_;
  QWebChannel* channel_;
  bool loaded_ = false;
  Qt::WindowStates restoreState_;
  QStringList pendingReferences_;
};

}  // namespace kalamo::app
