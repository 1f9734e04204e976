#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace kalamo::app {

namespace {

// How long a later launch waits for the running window: it may itself be starting.
constexpr int kHandOverMs = 15000;
constexpr int kRetryMs = 100;
// The running window answers this once it has taken the request.
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// <runtime folder>/kalamo-<hash of the canonical data folder>; the runtime folder belongs to the
// user alone, so no one else can take or squat the name.
QString instanceBase(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(dataDir, ec);
  if (ec) canonical = std::filesystem::absolute(dataDir, ec);
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(32);
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  return runtime + QStringLiteral("/kalamo-") + QString::fromLatin1(hash);
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataDir, QObject* parent)
    : QObject(parent) {
  const QString base = instanceBase(dataDir);
  socketPath_ = base + QStringLiteral(".sock");
  lock_ = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
  lock_->setStaleLockTime(0);  // held for the window's whole life; stale only when its owner died
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) serve(socket);
  });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
  // A lock that cannot even be written (a read-only runtime folder) must not keep the program
  // from starting: it then runs without the one-window guard.
  if (!lock_->tryLock(0)) return lock_->error() != QLockFile::LockFailedError;
  QLocalServer::removeServer(socketPath_);  // left behind by a window that crashed
  server_.listen(socketPath_);
  return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    if (!socket->canReadLine()) return;
    const QString reference = QString::fromUtf8(socket->readLine()).trimmed();
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT requested(reference);
  });
}

bool SingleInstance::handOver(const QString& reference, QString& problem) {
  const QDeadlineTimer deadline(kHandOverMs);
  QString line = reference;
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kRetryMs)) {
      QThread::msleep(kRetryMs);  // the window holding the folder is still starting
      continue;
    }
    socket.write(line.toUtf8() + '\n');
    QByteArray answer;
    while (!answer.endsWith('\n') &&
           socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
      answer += socket.readAll();
    answer += socket.readAll();
    if (answer == kAnswer) return true;
    problem = QStringLiteral("a janela aberta não confirmou o pedido");
    return false;
  }
  problem = QStringLiteral("a janela aberta não respondeu a tempo");
  return false;
}

}  // namespace kalamo::app
