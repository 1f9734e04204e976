#pragma once
// The one error every update operation raises: a message for the user and the kind of failure,
// told apart from the text of whatever failed underneath.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kalamo::host {

enum class UpdaterErrorKind { Signature, NoRelease, Offline, Other, Unavailable };

// "signature", "no-release", "offline", "other", "unavailable".
std::string_view updaterErrorKindName(UpdaterErrorKind kind);

class UpdaterError : public std::runtime_error {
 public:
  // The kind's own message; for Other, "Não foi possível concluir a atualização: <detail>".
  UpdaterError(UpdaterErrorKind kind, std::string_view detail = {});
  // A kind with a message of its own (Other: "Não há atualização para instalar.").
  static UpdaterError withMessage(UpdaterErrorKind kind, std::string message);

  UpdaterErrorKind kind() const { return kind_; }

 private:
  UpdaterError(UpdaterErrorKind kind, std::string message, int);
  UpdaterErrorKind kind_;
};

// The kind of a failure from its text, case-insensitively: signature and key problems first, then
// a missing release (404, "not found", a 4xx status), then the network, else Other.
UpdaterErrorKind classifyUpdateFailure(std::string_view text);

// `text` as an UpdaterError of its classified kind.
UpdaterError updaterErrorFrom(std::string_view text);

}  // namespace kalamo::host
