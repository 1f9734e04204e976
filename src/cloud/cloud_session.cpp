/*
 * Keeps a sign-in split over two places: the record, written as JSON to device storage, and the
 * token, handed to the credential store. load() joins the two again, and save() writes or removes
 * them. The stored token is read at most once per SessionStore and then served from token_, so
 * load() and save() work on the same value under one mutex. Storage exceptions are caught step by
 * step, so a failure in one place does not stop the work on the other.
 */
#include "cloud/cloud_session.h"

namespace kalamo::cloud {

using nlohmann::json;

namespace {

// Has three outcomes: 0 when the key is absent, none when its value is not an integer (1.5, "3" or
// null), else the number. One none makes readSessionRecord reject the whole record.
std::optional<std::int64_t> whole(const json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end()) return 0;
  if (!it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

}  // namespace

json sessionRecord(const CloudSession& s) {
  json out = {{"server", s.server},           {"user", s.user},
              {"cursor", s.cursor},           {"pushedSeq", s.pushedSeq},
              {"pushedUntil", s.pushedUntil}, {"lastSyncAt", s.lastSyncAt}};
  return out;
}

std::optional<CloudSession> readSessionRecord(const json& record) {
  if (!record.is_object()) return std::nullopt;
  const auto server = record.find("server");
  if (server == record.end() || !server->is_string()) return std::nullopt;
  CloudSession s;
  s.server = *server;
  s.user = record.value("user", json(nullptr));
  // A record written before change numbers (pushedSeq absent) reads as 0: its next run pushes
  // every record once, which the server merges as it would any other copy.
  const auto cursor = whole(record, "cursor");
  const auto pushedSeq = whole(record, "pushedSeq");
  const auto pushed = whole(record, "pushedUntil");
  const auto last = whole(record, "lastSyncAt");
  if (!cursor || !pushedSeq || !pushed || !last) return std::nullopt;
  s.cursor = *cursor;
  s.pushedSeq = *pushedSeq;
  s.pushedUntil = *pushed;
  s.lastSyncAt = *last;
  return s;
}

SessionStore::SessionStore(Device device, std::shared_ptr<SecretStore> secrets)
    : device_(std::move(device)), secrets_(std::move(secrets)) {}

std::optional<std::string> SessionStore::tokenLocked() {
  if (!tokenRead_) {
    // Set before the read, so a store that throws is not asked again on the next call.
    tokenRead_ = true;
    try {
      if (secrets_) token_ = secrets_->read(kTokenSecretKey);
    } catch (...) {
      token_.reset();
    }
    if (token_ && token_->empty()) token_.reset();
  }
  return token_;
}

std::optional<CloudSession> SessionStore::load() {
  std::lock_guard lock(mutex_);
  std::optional<std::string> text;
  try {
    text = device_.load(kSessionKey);
  } catch (...) {
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  // With exceptions turned off, broken JSON parses to a discarded value, which is not an object
  // and therefore reads as no session.
  std::optional<CloudSession> session = readSessionRecord(json::parse(*text, nullptr, false));
  if (!session) return std::nullopt;
  const std::optional<std::string> token = tokenLocked();
  if (!token) {
    // The token went with the previous run (no credential store answered): signed out.
    try {
      device_.remove(kSessionKey);
    } catch (...) {
    }
    return std::nullopt;
  }
  session->token = *token;
  return session;
}

void SessionStore::save(const std::optional<CloudSession>& session) {
  std::lock_guard lock(mutex_);
  if (!session) {
    try {
      device_.remove(kSessionKey);
    } catch (...) {
    }
    // Must come before token_ is reset: this call may be the first read of the store, and its
    // result tells whether there is a secret to remove.
    const bool had = tokenLocked().has_value() || inMemoryOnly_;
    token_.reset();
    inMemoryOnly_ = false;
    if (had && secrets_) {
      try {
        secrets_->remove(kTokenSecretKey);
      } catch (...) {
      }
    }
    return;
  }
  // An unchanged token skips the credential store, so saving a new cursor rewrites only the
  // record.
  if (tokenLocked() != session->token) {
    bool kept = false;
    try {
      kept = secrets_ && secrets_->write(kTokenSecretKey, session->token);
    } catch (...) {
      kept = false;
    }
    // An older token left in the store must not come back at the next start.
    if (!kept && secrets_) {
      try {
        secrets_->remove(kTokenSecretKey);
      } catch (...) {
      }
    }
    // Set whether or not the write succeeded. The tokenLocked() call above has already marked the
    // token as read, so a later load() gets this value and does not go back to the store.
    token_ = session->token;
    inMemoryOnly_ = !kept;
  }
  try {
    device_.save(kSessionKey, sessionRecord(*session).dump());
  } catch (...) {
  }
}

bool SessionStore::tokenKeptOnDevice() const {
  std::lock_guard lock(mutex_);
  return secrets_ != nullptr && !inMemoryOnly_;
}

}  // namespace kalamo::cloud
