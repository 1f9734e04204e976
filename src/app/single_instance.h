#pragma once
// One window per data folder. The first launch on a folder holds a lock file and listens on a
// local socket, both named after the folder and kept in the user's private runtime folder; a
// later launch on the same folder sends its reference (possibly empty) there, the running window
// opens it and comes to the front, and the later launch leaves.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

namespace kalamo::app {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& dataDir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the window of the folder and listens for later launches.
  bool acquire();
  // Hands `reference` to the window already running on the folder; false, with the reason in
  // `problem`, when it does not answer in time.
  bool handOver(const QString& reference, QString& problem);

 Q_SIGNALS:
  // A later launch asked to be shown, opening `reference` when it is not empty.
  void requested(const QString& reference);

 private:
  void serve(class QLocalSocket* socket);

  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace kalamo::app
