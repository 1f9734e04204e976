#pragma once
// Downloading a pack: the file is streamed into packs/<id>.db.part while its SHA-256 digest is
// computed, then compared with the expected digest. A failed download never leaves a .db.part
// behind; a verified one waits there until install_pack moves it into place.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/transfer_limits.h"

namespace kalamo::host {

// Accepted addresses: "https://..." or plain "http://" to exactly 127.0.0.1 or localhost followed
// by ":" or "/" (byte comparison at the start of the text), and no user-info part that would hand
// the request to another host.
bool is_allowed_download_url(std::string_view url);

// Equal digests: same length and the same letters ignoring ASCII case.
bool digests_match(std::string_view computed, std::string_view expected);

// Bytes received so far and the announced length (none when the server gave none), after each
// piece of the body; on the downloading thread.
using DownloadProgress =
    std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

// A pack is large and may come slowly: only a transfer that stops or crawls is dropped.
inline constexpr TransferLimits kPackDownloadLimits{.totalMs = 6 * 60 * 60 * 1000};

// The download_pack command. Throws HostError with the text the user sees.
void download_pack(const std::string& id, const std::string& url, const std::string& sha256,
                   const DownloadProgress& progress = {},
                   const TransferLimits& limits = kPackDownloadLimits);

// The pack file address on the sync server: serverBase without trailing slashes, "/v1/packs/",
// the URL-encoded id and ".db".
std::string pack_download_url(const std::string& serverBase, const std::string& id);

// Downloads and verifies the pack of a catalogue entry ({id, sha256, ...}) from the sync server
// into the packs folder; install_pack then moves it into place. Touches no open database: safe
// on a worker thread. An entry without id or digest is refused (std::invalid_argument) before
// anything is fetched.
void fetch_catalogue_pack(const nlohmann::json& entry, const std::string& serverBase,
                          const DownloadProgress& progress = {});

}  // namespace kalamo::host
