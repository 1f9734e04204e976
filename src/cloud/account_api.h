#pragma once
// The account, device, administration and pack-list calls of the sync server. Every call raises
// SyncServerError (server_request.h) unless said otherwise; a 401 means the session is over and
// the caller clears it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/cloud_session.h"

namespace kalamo::cloud {

// The device name sent at sign-in: this computer's host name (without its domain), so that the
// devices of an account are told apart; "Kalamo para Linux" on this platform when the host has
// no usable name. The user renames it in the devices list (renameDevice).
std::string deviceName();
std::string deviceName(std::string_view hostName);

struct SignInInput {
  std::string email;
  std::string password;
  std::optional<std::string> name;    // sent only when present
  std::optional<std::string> device;  // sent only when present
  bool create = false;                // register instead of log in
};

// The sign-in as the account panel fills it, checked before the server is asked: an e-mail
// ("Informe o e-mail."), a password ("Informe a senha."), and to create an account one of 8 or
// more characters ("A senha precisa de 8 ou mais caracteres."); the name is sent only when an
// account is created and it is not blank; the device is this one. Raises std::invalid_argument.
SignInInput signInRequest(std::string email, std::string password,
                          const std::optional<std::string>& name, bool create);
// Refuses a new password the rule finds too short ("A senha nova precisa de 8 ou mais
// caracteres.") with std::invalid_argument.
void checkNewPassword(std::string_view next);

// A new session {server, token, user, cursor 0, pushedSeq 0, pushedUntil 0, lastSyncAt 0}.
CloudSession signIn(const std::string& server, const SignInInput& input);
// Ends the session on the server; every failure is ignored.
void signOut(const CloudSession& session);

nlohmann::json fetchMe(const CloudSession& session);  // {user, ...}
// `name` trimmed; blank or none sends null. Returns the user.
nlohmann::json updateName(const CloudSession& session, const std::optional<std::string>& name);
// Raw image bytes; returns the user. Unreachable: "Sem conexão com o servidor. Confira a
// internet."
nlohmann::json uploadAvatar(const CloudSession& session, std::string_view bytes);
nlohmann::json removeAvatar(const CloudSession& session);  // returns the user
// The photo's bytes, or none on any failure (never raises).
std::optional<std::string> fetchAvatar(const CloudSession& session);
void changePassword(const CloudSession& session, const std::string& current,
                    const std::string& next);
void deleteAccount(const CloudSession& session, const std::string& password);
nlohmann::json listDevices(const CloudSession& session);  // the list of device records
void removeDevice(const CloudSession& session, const std::string& id);
// The renamed device record {id, name, current, lastUsedAt}.
nlohmann::json renameDevice(const CloudSession& session, const std::string& id,
                            const std::string& name);
nlohmann::json adminListUsers(const CloudSession& session);  // the list of account rows
void adminRevokeSessions(const CloudSession& session, const std::string& id);

// The server's pack catalogue (no token). Raises std::runtime_error "Não foi possível ler a
// lista de downloads do servidor." on a refusal, SyncServerError when unreachable.
nlohmann::json fetchPackList(const std::string& server);

}  // namespace kalamo::cloud
