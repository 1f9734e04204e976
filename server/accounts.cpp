/*
 * Keeps user accounts and their login sessions in the database and answers with the JSON the API
 * sends. Registering or logging in creates a session and hands out its token; a later request
 * passes that token to authenticate(), and the Caller it returns tells the other methods which
 * user and session they act for. Input is checked before the database is touched, and refusals
 * leave as exceptions that carry the HTTP error. Sessions double as the user's list of devices, so
 * deleting a session row signs that device out. Methods that change several tables at once do so
 * in one write transaction.
 */
#include "server/accounts.h"

#include <chrono>
#include <thread>

#include "server/api_error.h"
#include "server/blob_store.h"
#include "server/credentials.h"
#include "server/json_body.h"
#include "server/text_field.h"
#include "text/password.h"

namespace kalamo::server {

using nlohmann::json;

namespace {

// Both limits count characters, not bytes, so accented letters do not shorten what a user may
// type.
constexpr std::size_t kMaxName = 100;
constexpr std::size_t kMaxDevice = 100;
// Least age of last_used_at before authenticate() writes it again, which spares an UPDATE on every
// request. The stored time can therefore lag real use by up to a minute.
constexpr std::int64_t kTouchEveryMs = 60'000;

// Login throttling: failures counted per key over a window; past `slowFrom` each attempt waits a
// little longer, at `refuseAt` the key is refused until the window ends.
constexpr std::int64_t kFailureWindowMs = 15 * 60'000;
// Both bounds are counts of earlier failures in the window. With {5, 10}, the attempt after 5
// failures is the first to wait and the attempt after 10 is refused.
struct Throttle {
  std::int64_t slowFrom, refuseAt;
};
constexpr Throttle kPerEmail{5, 10};
constexpr Throttle kPerAddress{20, 50};  // one address may be a whole congregation's router

// A NULL cell stays empty instead of becoming 0, which would read as a real time.
std::optional<std::int64_t> cellInt(const std::optional<std::string>& cell) {
  if (!cell) return std::nullopt;
  return std::stoll(*cell);
}

// Reads the cells by position, so it works only on rows selected with kUserColumns. Only the name
// and the avatar time may be NULL; the other cells are dereferenced without a test.
json userRecord(const Row& r) {
  // id, email, name, role, created_at, avatar_updated_at
  const auto avatar = cellInt(r[5]);
  return {{"id", *r[0]},
          {"email", *r[1]},
          {"name", r[2] ? json(*r[2]) : json(nullptr)},
          {"role", *r[3]},
          {"createdAt", std::stoll(*r[4])},
          {"avatarUpdatedAt", avatar ? json(*avatar) : json(nullptr)}};
}

// The order is a contract with userRecord(): a column inserted in the middle would shift its
// indexes.
constexpr const char* kUserColumns = "id, email, name, role, created_at, avatar_updated_at";

// For new passwords only. login() and checkPassword() skip the length rule, so a change to the
// limits does not lock out accounts that already exist.
std::string checkedPassword(const json& body, const char* key) {
  std::string password = requireText(body, key);
  switch (text::passwordLength(password)) {
    case text::PasswordLength::tooShort:
      throw badRequest("A senha precisa ter pelo menos 8 caracteres.");
    case text::PasswordLength::tooLong:
      throw badRequest("A senha é longa demais.");
    case text::PasswordLength::ok:
      break;
  }
  return password;
}

// An overlong device label is cut to the limit, not refused, so it cannot make a registration or
// login fail. renameDevice() refuses it instead, because there the name is the whole request.
std::optional<std::string> checkedDevice(const json& body) {
  auto device = optionalText(body, "device");
  if (device && characterCount(*device) > kMaxDevice)
    *device = characterPrefix(*device, kMaxDevice);
  return device;
}

// A trimmed name, or none when blank; too long is a 400.
std::optional<std::string> checkedName(const json& body) {
  auto name = optionalText(body, "name");
  if (!name) return std::nullopt;
  const auto first = name->find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  // Cannot be npos here, since a non-blank character was found above. For "  Ana " first is 2 and
  // last is 4, which keeps 3 bytes. The length limit applies after this trim.
  const auto last = name->find_last_not_of(" \t\r\n");
  *name = name->substr(first, last - first + 1);
  if (characterCount(*name) > kMaxName) throw badRequest("O nome pode ter até 100 caracteres.");
  return name;
}

// The media type of a PNG, JPEG, GIF or WebP picture, or empty for anything else.
std::string imageType(const std::string& b) {
  // The size test comes first: substr() throws when the offset lies past the end, as it would for
  // a very short upload.
  auto starts = [&](std::string_view magic, std::size_t at = 0) {
    return b.size() >= at + magic.size() && std::string_view(b).substr(at, magic.size()) == magic;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xff\xd8\xff")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  // A RIFF file carries its size in bytes 4 to 7, so the format name sits at offset 8. Other RIFF
  // kinds, such as WAV, fall through to empty.
  if (starts("RIFF") && starts("WEBP", 8)) return "image/webp";
  return {};
}

}  // namespace

// The dummy hash is made once, from a random password nobody is told, so that login() has a
// genuine hash to verify against when the e-mail is unknown.
Accounts::Accounts(Database& db, Clock clock)
    : db_(db), clock_(std::move(clock)), dummyHash_(hashPassword(randomHex(16))) {}

std::string Accounts::startSession(Connection& c, const std::string& userId,
                                   const std::optional<std::string>& device) {
  // The token itself exists only in the reply; the table gets its hash, so a lost token cannot be
  // read back and the user has to log in again.
  const std::string token = newToken();
  const auto now = clock_();
  // Runs on the connection passed in, so that registerUser() can make the session part of the
  // transaction that creates the user. $5 serves twice: a new session counts as last used when it
  // was created.
  c.query(
      "INSERT INTO sessions (id, user_id, token_hash, device, created_at, last_used_at) "
      "VALUES ($1, $2, $3, $4, $5, $5)",
      {randomHex(12), userId, tokenHash(token), device ? Param(*device) : Param(nullptr), now});
  return token;
}

json Accounts::registerUser(const json& body) {
  const std::string email = normalizeEmail(requireText(body, "email"));
  if (!plausibleEmail(email)) throw badRequest("Informe um e-mail válido.");
  const std::string password = checkedPassword(body, "password");
  const auto name = checkedName(body);
  const auto device = checkedDevice(body);
  // Hashed before a connection is acquired, so none is held during that work.
  const std::string hash = hashPassword(password);
  auto c = db_.acquire();
  const std::string id = randomHex(12);
  std::string token;
  transaction(*c, TxKind::Write, [&] {
    // The unique e-mail decides, so two registrations racing on one address (two server
    // processes, one database) end with one account and one refusal, not a database error.
    const auto created = c->query(
        "INSERT INTO users (id, email, name, role, password_hash, created_at) "
        "VALUES ($1, $2, $3, 'user', $4, $5) ON CONFLICT (email) DO NOTHING RETURNING id",
        {id, email, name ? Param(*name) : Param(nullptr), hash, clock_()});
    // No returned row means the conflict clause skipped the insert. Throwing here also keeps
    // startSession() from running for an id that has no user.
    if (created.empty()) throw ApiError(409, "email-taken", "Já existe uma conta com este e-mail.");
    token = startSession(*c, id, device);
  });
  // user() acquires a connection of its own, so it has to wait for the commit: another connection
  // would not see the new row before that.
  return {{"token", token}, {"user", user(id)}};
}

// Order matters: the throttle is checked before the password, so a refused attempt costs no hash
// check and is not counted as another failure. A refusal therefore ends 15 minutes after the first
// failure, however often the user retries.
json Accounts::login(const json& body, const std::string& address) {
  const std::string email = normalizeEmail(requireText(body, "email"));
  const std::string password = requireText(body, "password");
  const auto device = checkedDevice(body);
  const auto now = clock_();
  const std::string emailKey = "email:" + email, addressKey = "address:" + address;
  auto c = db_.acquire();

  // Only a window that is still open counts; a row whose first failure is older than 15 minutes is
  // ignored here and restarted by the next failure.
  auto failures = [&](const std::string& key) {
    return c->scalar("SELECT count FROM login_failures WHERE key = $1 AND first_at > $2",
                     {key, now - kFailureWindowMs});
  };
  const auto byEmail = failures(emailKey), byAddress = failures(addressKey);
  if (byEmail >= kPerEmail.refuseAt || byAddress >= kPerAddress.refuseAt)
    throw ApiError(429, "too-many-attempts",
                   "Muitas tentativas de entrada. Espere 15 minutos e tente de novo.");
  // The stricter of the two counts sets the delay; they are not added. 5 failures for the e-mail
  // give 1, a wait of 100 ms, and 9 give 500 ms. The longest wait comes from the address: 49
  // failures give 30, or 3 seconds.
  const auto over =
      std::max(byEmail - kPerEmail.slowFrom + 1, byAddress - kPerAddress.slowFrom + 1);
  if (over > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 * over));

  const auto rows = c->query("SELECT id, password_hash FROM users WHERE email = $1", {email});
  // An unknown e-mail is checked against the dummy hash, so it takes the same work as a wrong
  // password and gets the same 401. The rows.empty() test below still refuses it whatever the
  // check returns.
  const bool ok = verifyPassword(rows.empty() ? dummyHash_ : *rows[0][1], password);
  if (!ok || rows.empty()) {
    // Each failure counts against both keys. Within the window the count grows and first_at stays;
    // once it has passed, the count restarts at 1 with a new first_at. The cutoff in $3 must match
    // the one used in failures().
    for (const auto& key : {emailKey, addressKey})
      c->query(
          "INSERT INTO login_failures (key, count, first_at) VALUES ($1, 1, $2) "
          "ON CONFLICT (key) DO UPDATE SET "
          "count = CASE WHEN login_failures.first_at > $3 THEN login_failures.count + 1 ELSE 1 "
          "END, "
          "first_at = CASE WHEN login_failures.first_at > $3 THEN login_failures.first_at ELSE $2 "
          "END",
          {key, now, now - kFailureWindowMs});
    throw ApiError(401, "invalid-credentials", "E-mail ou senha incorretos.");
  }
  // Only the e-mail's count is cleared. The address keeps its own, so one successful login does
  // not wipe out failures made there on other accounts.
  c->query("DELETE FROM login_failures WHERE key = $1", {emailKey});
  const std::string token = startSession(*c, *rows[0][0], device);
  return {{"token", token}, {"user", user(*rows[0][0])}};
}

Caller Accounts::authenticate(const std::string& authorization) {
  constexpr std::string_view kPrefix = "Bearer ";
  // The size test also refuses a header with the prefix and no token. compare() gives non-zero
  // when the prefix differs, and it is case-sensitive.
  if (authorization.size() <= kPrefix.size() || authorization.compare(0, kPrefix.size(), kPrefix))
    throw unauthorized("Entre na sua conta para continuar.");
  const std::string hash = tokenHash(std::string_view(authorization).substr(kPrefix.size()));
  const auto now = clock_();
  auto c = db_.acquire();
  // The role is read from the user on each request, not stored in the session, so a newly granted
  // role applies without a new login.
  const auto rows = c->query(
      "SELECT s.id, s.user_id, u.role, s.last_used_at FROM sessions s "
      "JOIN users u ON u.id = s.user_id WHERE s.token_hash = $1",
      {hash});
  if (rows.empty()) throw unauthorized();
  const auto lastUsed = std::stoll(*rows[0][3]);
  // An expired session is deleted by the request that finds it; its user then gets the same
  // refusal as for an unknown token.
  if (now - lastUsed > kSessionIdleLimitMs) {
    c->query("DELETE FROM sessions WHERE id = $1", {*rows[0][0]});
    throw unauthorized();
  }
  if (now - lastUsed > kTouchEveryMs)
    c->query("UPDATE sessions SET last_used_at = $1 WHERE id = $2", {now, *rows[0][0]});
  return {*rows[0][0], *rows[0][1], *rows[0][2]};
}

void Accounts::logout(const Caller& caller) {
  db_.acquire()->query("DELETE FROM sessions WHERE id = $1", {caller.sessionId});
}

// A missing row is answered as unauthorized: the account was deleted after the caller's session
// had been accepted.
json Accounts::user(const std::string& userId) {
  const auto rows = db_.acquire()->query(
      std::string("SELECT ") + kUserColumns + " FROM users WHERE id = $1", {userId});
  if (rows.empty()) throw unauthorized();
  return userRecord(rows[0]);
}

json Accounts::updateName(const Caller& caller, const json& body) {
  // A missing field is refused because checkedName() returns none for it as for a blank one, and
  // none clears the stored name.
  if (!body.contains("name")) throw badRequest("Campo “name” inválido.");
  const auto name = checkedName(body);
  db_.acquire()->query("UPDATE users SET name = $1 WHERE id = $2",
                       {name ? Param(*name) : Param(nullptr), caller.userId});
  return user(caller.userId);
}

json Accounts::setAvatar(const Caller& caller, const std::string& bytes) {
  const std::string type = imageType(bytes);
  if (type.empty())
    throw ApiError(415, "unsupported-media",
                   "A foto precisa ser uma imagem PNG, JPEG, GIF ou WebP.");
  // The type stored is the one found in the bytes. The three avatar columns are set together here
  // and cleared together in removeAvatar(), which lets avatar() read the type without testing it
  // for NULL.
  db_.acquire()->query(
      "UPDATE users SET avatar = $1, avatar_mime = $2, avatar_updated_at = $3 WHERE id = $4",
      {Bytes{bytes}, type, clock_(), caller.userId});
  return user(caller.userId);
}

json Accounts::removeAvatar(const Caller& caller) {
  db_.acquire()->query(
      "UPDATE users SET avatar = NULL, avatar_mime = NULL, avatar_updated_at = NULL WHERE id = $1",
      {caller.userId});
  return user(caller.userId);
}

std::optional<std::pair<std::string, std::string>> Accounts::avatar(const Caller& caller) {
  // The rows are not const so that the picture can be moved out instead of copied.
  auto rows = db_.acquire()->query(
      "SELECT avatar, avatar_mime FROM users WHERE id = $1 AND avatar IS NOT NULL",
      {caller.userId});
  if (rows.empty()) return std::nullopt;
  return std::make_pair(std::move(*rows[0][0]), std::move(*rows[0][1]));
}

// Asks for the password again although the caller has a session, before a change that cannot be
// undone from that session alone. A user that no longer exists gets the same answer as a wrong
// password.
void Accounts::checkPassword(Connection& c, const std::string& userId,
                             const std::string& password) {
  const auto rows = c.query("SELECT password_hash FROM users WHERE id = $1", {userId});
  if (rows.empty() || !verifyPassword(*rows[0][0], password))
    throw ApiError(401, "wrong-password", "Senha atual incorreta.");
}

void Accounts::changePassword(const Caller& caller, const json& body) {
  const std::string current = requireText(body, "current");
  const std::string next = checkedPassword(body, "next");
  auto c = db_.acquire();
  checkPassword(*c, caller.userId, current);
  const std::string hash = hashPassword(next);
  // One transaction, so the new password cannot take effect while the other devices stay signed
  // in. The session making the change is kept.
  transaction(*c, TxKind::Write, [&] {
    c->query("UPDATE users SET password_hash = $1 WHERE id = $2", {hash, caller.userId});
    c->query("DELETE FROM sessions WHERE user_id = $1 AND id <> $2",
             {caller.userId, caller.sessionId});
  });
}

void Accounts::deleteAccount(const Caller& caller, const json& body) {
  const std::string password = requireText(body, "password");
  auto c = db_.acquire();
  checkPassword(*c, caller.userId, password);
  // Everything goes or nothing does. The rows that carry the user's id are deleted before the
  // user, so no step leaves them pointing at a missing account.
  transaction(*c, TxKind::Write, [&] {
    const auto& id = caller.userId;
    deleteUserAttachments(*c, id);
    c->query("DELETE FROM records WHERE user_id = $1", {id});
    c->query("DELETE FROM voice_profiles WHERE user_id = $1", {id});
    c->query("DELETE FROM sessions WHERE user_id = $1", {id});
    c->query("DELETE FROM users WHERE id = $1", {id});
  });
}

json Accounts::devices(const Caller& caller) {
  // The id breaks ties, so devices with equal times keep the same order between calls.
  const auto rows = db_.acquire()->query(
      "SELECT id, device, last_used_at FROM sessions WHERE user_id = $1 "
      "ORDER BY last_used_at DESC, id",
      {caller.userId});
  json list = json::array();
  for (const auto& r : rows)
    list.push_back({{"id", *r[0]},
                    {"name", r[1] ? json(*r[1]) : json(nullptr)},
                    {"current", *r[0] == caller.sessionId},
                    {"lastUsedAt", std::stoll(*r[2])}});
  return {{"devices", list}};
}

json Accounts::renameDevice(const Caller& caller, const std::string& sessionId, const json& body) {
  auto name = optionalText(body, "name");
  const auto first = name ? name->find_first_not_of(" \t\r\n") : std::string::npos;
  // npos stands for both a missing and a blank name, so past this line name holds a value and can
  // be dereferenced.
  if (first == std::string::npos) throw badRequest("Dê um nome ao aparelho.");
  *name = name->substr(first, name->find_last_not_of(" \t\r\n") - first + 1);
  if (characterCount(*name) > kMaxDevice)
    throw badRequest("O nome do aparelho pode ter até 100 caracteres.");
  // The user_id condition limits the change to the caller's own sessions; another user's session
  // id gives the same 404 as an unknown one. RETURNING shows whether a row matched and supplies
  // the time for the reply.
  const auto renamed = db_.acquire()->query(
      "UPDATE sessions SET device = $1 WHERE id = $2 AND user_id = $3 RETURNING last_used_at",
      {*name, sessionId, caller.userId});
  if (renamed.empty()) throw notFound("Aparelho não encontrado.");
  return {{"device",
           {{"id", sessionId},
            {"name", *name},
            {"current", sessionId == caller.sessionId},
            {"lastUsedAt", std::stoll(*renamed[0][0])}}}};
}

// Removing the current session is allowed and acts as a logout, but unlike logout() this reports a
// session that was already gone.
void Accounts::removeDevice(const Caller& caller, const std::string& sessionId) {
  const auto gone =
      db_.acquire()->query("DELETE FROM sessions WHERE id = $1 AND user_id = $2 RETURNING id",
                           {sessionId, caller.userId});
  if (gone.empty()) throw notFound("Aparelho não encontrado.");
}

namespace {
void requireSuperadmin(const Caller& caller) {
  if (caller.role != "superadmin")
    throw ApiError(403, "forbidden", "Só a administração do servidor pode fazer isso.");
}
}  // namespace

json Accounts::adminUsers(const Caller& caller) {
  requireSuperadmin(caller);
  // The count is a subquery, so users without records are listed with 0. Column 5 is that count
  // here, not the avatar time, so userRecord() does not fit these rows.
  const auto rows = db_.acquire()->query(
      "SELECT u.id, u.email, u.name, u.role, u.created_at, "
      "(SELECT count(*) FROM records r WHERE r.user_id = u.id) FROM users u ORDER BY u.email");
  json list = json::array();
  for (const auto& r : rows)
    list.push_back({{"id", *r[0]},
                    {"email", *r[1]},
                    {"name", r[2] ? json(*r[2]) : json(nullptr)},
                    {"role", *r[3]},
                    {"records", std::stoll(*r[5])},
                    {"createdAt", std::stoll(*r[4])}});
  return {{"users", list}};
}

void Accounts::adminRevokeSessions(const Caller& caller, const std::string& userId) {
  requireSuperadmin(caller);
  auto c = db_.acquire();
  // Tells an unknown user, a 404, from one who has no sessions, for whom the call succeeds and
  // deletes nothing.
  if (c->query("SELECT 1 FROM users WHERE id = $1", {userId}).empty())
    throw notFound("Usuário não encontrado.");
  c->query("DELETE FROM sessions WHERE user_id = $1", {userId});
}

// The address is normalized as in registerUser(), or it would not match the stored form. False
// means no account has it; repeating the grant still returns true.
bool Accounts::grantSuperadmin(const std::string& email) {
  return !db_.acquire()
              ->query("UPDATE users SET role = 'superadmin' WHERE email = $1 RETURNING id",
                      {normalizeEmail(email)})
              .empty();
}

}  // namespace kalamo::server
