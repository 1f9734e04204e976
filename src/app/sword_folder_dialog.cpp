/*
 * Registers an async method that opens a folder chooser on the application's thread and answers
 * through the reply function once the dialog closes. A cancelled dialog is a success with null,
 * not a failure.
 */
#include "app/sword_folder_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace kalamo::app {

void addSwordFolderDialog(api::Registrar& def) {
  def.async("files.chooseSwordFolder", [](const api::ArgReader& a, api::ReplyFn reply) {
    QString start;
    if (a.at(0).is_string()) start = QString::fromStdString(a.at(0).get<std::string>());
    // An empty path has to be tested on its own: QDir("") means the current directory, which
    // exists, so the fallback would be skipped.
    if (start.isEmpty() || !QDir(start).exists()) {
      const QString home = QDir::home().filePath(QStringLiteral(".sword"));
      start = QDir(home).exists() ? home : QStringLiteral("/usr/share/sword");
    }
    // The dialog runs on the window's thread; the study thread goes on meanwhile.
    QMetaObject::invokeMethod(qApp, [reply, start] {
      const QString chosen = QFileDialog::getExistingDirectory(
          QApplication::activeWindow(), QStringLiteral("Pasta da biblioteca SWORD"), start,
          QFileDialog::ShowDirsOnly);
      reply(api::Reply::success(chosen.isEmpty()
                                    ? nlohmann::json(nullptr)
                                    : nlohmann::json(QDir(chosen).absolutePath().toStdString())));
    });
  });
}

}  // namespace kalamo::app
