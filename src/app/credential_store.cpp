/*
 * Keeps secrets by key, either in a map or in the system keyring. Keyring jobs are asynchronous,
 * so each call builds its job on the stack and waits in runJob until it has finished, which makes
 * the interface synchronous.
 */
#include "app/credential_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace kalamo::app {

std::optional<std::string> MemoryCredentialStore::read(const std::string& key) {
  auto it = values_.find(key);
  return it == values_.end() ? std::nullopt : std::optional(it->second);
}

bool MemoryCredentialStore::write(const std::string& key, const std::string& secret) {
  values_[key] = secret;
  return true;
}

void MemoryCredentialStore::remove(const std::string& key) { values_.erase(key); }

namespace {

const QString kService = QStringLiteral("app.kalamo.desktop");

template <typename Job>
bool runJob(Job& job) {
  QEventLoop loop;
  // Connected before start(), so the end of the job cannot be missed.
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  // The job sits on the caller's stack and is read after it finishes, so it must not delete
  // itself.
  job.setAutoDelete(false);
  job.start();
  loop.exec();
  return job.error() == QKeychain::NoError;
}

class KeychainStore : public CredentialStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    // A missing entry and a keyring error both come back as nothing.
    if (!runJob(job)) return std::nullopt;
    return job.textData().toStdString();
  }
  bool write(const std::string& key, const std::string& secret) override {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(secret));
    return runJob(job);
  }
  void remove(const std::string& key) override {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    runJob(job);
  }
};

}  // namespace

std::unique_ptr<CredentialStore> makeKeychainStore() { return std::make_unique<KeychainStore>(); }

}  // namespace kalamo::app
