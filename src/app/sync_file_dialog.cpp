/*
 * Registers an async method that opens a save dialog on the application's thread, stores the
 * chosen path in device storage and answers the file name alone. A cancelled dialog stores
 * nothing; a standard exception while storing becomes a failure reply.
 */
#include "app/sync_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "api/methods/file_sync_methods.h"

namespace kalamo::app {

void addSyncFileDialog(api::Registrar& def, api::DeviceStore* const& device) {
  // Captures a reference to the caller's pointer variable, so that variable must outlive the
  // registered method and point to a store by the time a file is chosen.
  def.async("files.chooseSyncFile", [&device](const api::ArgReader&, api::ReplyFn reply) {
    // The dialog runs on the window's thread; the study thread goes on meanwhile.
    QMetaObject::invokeMethod(qApp, [&device, reply] {
      const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      const QString chosen = QFileDialog::getSaveFileName(
          QApplication::activeWindow(), QStringLiteral("Sincronizar com um arquivo"),
          QDir(folder).filePath(QStringLiteral("kalamo-sincronizacao.json")),
          QStringLiteral("Sincronização do Kalamo (*.json)"), nullptr,
          QFileDialog::DontConfirmOverwrite);
      if (chosen.isEmpty()) {
        reply(api::Reply::success(nullptr));
        return;
      }
      QString path = chosen;
      // "notas" becomes "notas.json", while "notas.txt" keeps its own suffix.
      if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
      try {
        device->set(api::kSyncFileKey, path.toStdString());
        reply(api::Reply::success(QFileInfo(path).fileName().toStdString()));
      } catch (const std::exception& e) {
        reply(api::Reply::failure(e.what()));
      }
    });
  });
}

}  // namespace kalamo::app
