#include "app/downloads.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QStandardPaths>
#include <QUrl>

#include "host/saved_file.h"

namespace kalamo::app {

std::filesystem::path downloadsLocation() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) return host::downloadsFolder();
  return std::filesystem::path(folder.toStdString());
}

void addFolderMethods(api::Registrar& def) {
  def.plain("files.openFolder", [](const api::ArgReader&) -> nlohmann::json {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(downloadsLocation().string()));
    // The file manager is started from the GUI thread; the call does not wait for it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [url] { QDesktopServices::openUrl(url); },
        Qt::QueuedConnection);
    return nullptr;
  });
}

}  // namespace kalamo::app
