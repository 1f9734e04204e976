/*
 * Composes the message once, at construction, and keeps pack and detail separately so a handler
 * can read either without parsing what().
 */
#include "data/packs/pack_error.h"

namespace kalamo::data {

namespace {

std::string messageOf(const std::string& pack, const std::string& detail) {
  std::string message = "Pacote danificado";
  if (!pack.empty()) message += " (" + pack + ")";
  return message + ": " + detail;
}

}  // namespace

PackError::PackError(const std::string& pack, const std::string& detail)
    : std::runtime_error(messageOf(pack, detail)), pack_(pack), detail_(detail) {}

}  // namespace kalamo::data
