/*
 * Turns the text of a failed operation into a typed UpdaterError that carries a Portuguese
 * sentence for the user. updaterErrorFrom classifies the text by ordered patterns, the public
 * constructor chooses the sentence for the kind, and the private constructor stores both.
 * withMessage bypasses the sentence table and goes straight to the private constructor.
 */
#include "host/updater_error.h"

#include <regex>

namespace kalamo::host {

namespace {

std::string message(UpdaterErrorKind kind, std::string_view detail) {
  switch (kind) {
    case UpdaterErrorKind::Signature:
      return "A assinatura da atualização não confere. Por segurança, ela foi recusada e nada foi "
             "instalado.";
    case UpdaterErrorKind::NoRelease:
      return "O servidor de atualizações ainda não tem uma versão publicada.";
    case UpdaterErrorKind::Offline:
      return "Sem conexão com a internet (ou o servidor não respondeu). Tente de novo mais tarde.";
    case UpdaterErrorKind::Unavailable:
      return "A atualização automática só existe no app de desktop.";
    // Other leaves the switch for the fallback below, the one sentence that includes the detail.
    case UpdaterErrorKind::Other:
      break;
  }
  return "Não foi possível concluir a atualização: " + std::string(detail);
}

bool matches(const std::string& text, const char* pattern) {
  return std::regex_search(text, std::regex(pattern, std::regex::icase | std::regex::ECMAScript));
}

}  // namespace

std::string_view updaterErrorKindName(UpdaterErrorKind kind) {
  switch (kind) {
    case UpdaterErrorKind::Signature:
      return "signature";
    case UpdaterErrorKind::NoRelease:
      return "no-release";
    case UpdaterErrorKind::Offline:
      return "offline";
    case UpdaterErrorKind::Unavailable:
      return "unavailable";
    case UpdaterErrorKind::Other:
      break;
  }
  return "other";
}

// The trailing 0 selects the private overload; its unnamed int exists to tell the two signatures
// apart.
UpdaterError::UpdaterError(UpdaterErrorKind kind, std::string_view detail)
    : UpdaterError(kind, message(kind, detail), 0) {}

UpdaterError::UpdaterError(UpdaterErrorKind kind, std::string text, int)
    : std::runtime_error(std::move(text)), kind_(kind) {}

UpdaterError UpdaterError::withMessage(UpdaterErrorKind kind, std::string text) {
  return UpdaterError(kind, std::move(text), 0);
}

UpdaterErrorKind classifyUpdateFailure(std::string_view text) {
  const std::string t(text);
  // The first matching pattern wins, so "signature not found" is a Signature failure although the
  // next pattern fits it too.
  if (matches(t, "signature|minisign|verif|public key|base64")) return UpdaterErrorKind::Signature;
  // "status: 403" matches through the last alternative; "status: 500" matches nothing here and
  // goes on to the network patterns.
  if (matches(t, "404|not found|valid release json|no release|release.*not|status:? ?4\\d\\d"))
    return UpdaterErrorKind::NoRelease;
  if (matches(t,
              "error sending request|network|connect|dns|resolve|timed? ?out|offline|unreachable|"
              "failed to fetch|host"))
    return UpdaterErrorKind::Offline;
  return UpdaterErrorKind::Other;
}

UpdaterError updaterErrorFrom(std::string_view text) {
  return UpdaterError(classifyUpdateFailure(text), text);
}

}  // namespace kalamo::host
