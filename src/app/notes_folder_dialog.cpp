/*
 * Registers an asynchronous method that moves to the GUI thread, runs a modal folder chooser there
 * and answers through the reply callback. The answer is null on cancel, the folder's name once its
 * path is stored, or a failure with the exception's message when storing throws. The stored path
 * is also where the next chooser starts.
 */
#include "app/notes_folder_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "api/methods/notes_markdown_methods.h"

namespace kalamo::app {

void addNotesFolderDialog(api::Registrar& def, api::DeviceStore* const& device) {
  def.async("files.chooseNotesFolder", [&device](const api::ArgReader& a, api::ReplyFn reply) {
    const bool importing = a.at(0) == "import";
    // The dialog runs on the window's thread; the study thread goes on meanwhile.
    QMetaObject::invokeMethod(qApp, [&device, reply, importing] {
      const auto last = device->get(api::kNotesFolderKey);
      const QString start =
          last ? QString::fromStdString(*last)
               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      const QString chosen = QFileDialog::getExistingDirectory(
          QApplication::activeWindow(),
          importing ? QStringLiteral("Importar notas de uma pasta")
                    : QStringLiteral("Exportar as notas para uma pasta"),
          start, QFileDialog::ShowDirsOnly);
      if (chosen.isEmpty()) {
        reply(api::Reply::success(nullptr));
        return;
      }
      try {
        device->set(api::kNotesFolderKey, QDir(chosen).absolutePath().toStdString());
        // Only the last part goes back: /home/user/Notas answers "Notas", while the full path
        // stays in device storage.
        reply(api::Reply::success(QDir(chosen).dirName().toStdString()));
      } catch (const std::exception& e) {
        reply(api::Reply::failure(e.what()));
      }
    });
  });
}

}  // namespace kalamo::app
