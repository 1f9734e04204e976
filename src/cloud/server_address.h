#pragma once
// Where the sync server is. The build fixes a default (the CMake setting
// KALAMO_SYNC_SERVER_DEFAULT); the environment variable KALAMO_SYNC_SERVER replaces it for
// self-hosting and tests, and the account panel's advanced field replaces both on one device.

#include <optional>
#include <string>
#include <string_view>

namespace kalamo::cloud {

// Device-storage key of the address typed in the account panel's advanced field.
inline constexpr const char* kServerFieldKey = "kalamo.sync-server";

// Without surrounding whitespace and trailing "/" characters.
std::string normalizeServer(std::string_view address);

// The address in force: the panel's field when set and not blank, else KALAMO_SYNC_SERVER when
// set and not blank, else the build's default; always normalised.
std::string configuredServer(const std::optional<std::string>& panelField = std::nullopt);

// The build's default address, normalised.
std::string buildServer();

// The bearer token never travels in clear over the network: "https://..." is accepted, plain
// "http://" only to this computer (127.0.0.1 or localhost).
bool isAllowedServer(std::string_view normalized);

}  // namespace kalamo::cloud
