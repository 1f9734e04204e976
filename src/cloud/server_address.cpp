/*
 * Chooses the sync server's address from the panel field, the environment or the build, in that
 * order, and brings each to one normal form. isAllowedServer is a separate check that the choice
 * does not run.
 */
#include "cloud/server_address.h"

#include <cstdlib>

#include "host/pack_download.h"

#ifndef KALAMO_SYNC_SERVER_DEFAULT
#define KALAMO_SYNC_SERVER_DEFAULT "https://sync.kalamo.app"
#endif

namespace kalamo::cloud {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// An empty string is blank too.
bool blank(std::string_view s) {
  for (char c : s)
    if (!isSpace(c)) return false;
  return true;
}

}  // namespace

// Whitespace goes first, because a trailing space would hide the slashes: " host// " becomes
// "host".
std::string normalizeServer(std::string_view address) {
  while (!address.empty() && isSpace(address.front())) address.remove_prefix(1);
  while (!address.empty() && isSpace(address.back())) address.remove_suffix(1);
  while (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return std::string(address);
}

std::string buildServer() { return normalizeServer(KALAMO_SYNC_SERVER_DEFAULT); }

std::string configuredServer(const std::optional<std::string>& panelField) {
  // Blank is tested before normalising, so a field holding only spaces falls through to the next
  // source.
  if (panelField && !blank(*panelField)) return normalizeServer(*panelField);
  if (const char* env = std::getenv("KALAMO_SYNC_SERVER"); env && !blank(env))
    return normalizeServer(env);
  return buildServer();
}

bool isAllowedServer(std::string_view normalized) {
  // Applies the rule for pack downloads to the address with its final slash put back.
  return host::is_allowed_download_url(std::string(normalized) + "/");
}

}  // namespace kalamo::cloud
