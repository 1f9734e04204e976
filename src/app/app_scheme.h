#pragma once
// The app:// scheme: the page's files from the program's own (zstd-compressed) resources under
// :/ui, by the same path rules as browser mode.

#include <QWebEngineUrlSchemeHandler>

namespace kalamo::app {

inline constexpr const char* kScheme = "app";
inline constexpr const char* kPageUrl = "app://kalamo/index.html";

// Must run before the QApplication is created.
void registerAppScheme();

class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace kalamo::app
