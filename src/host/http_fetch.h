#pragma once
// Plain HTTP GETs for the updater: a small text (the release feed) or a file streamed to disk
// with progress, each within its TransferLimits. Only addresses is_allowed_download_url accepts
// are fetched. Failures throw std::runtime_error with curl's English text or "HTTP status 404 for
// <url>", which is what the update failure classes are told from.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/transfer_limits.h"

namespace kalamo::host {

// The body of a 2xx answer, at most `maxBytes`.
std::string fetchText(const std::string& url, const TransferLimits& limits, std::size_t maxBytes);

// An answer of another length than the caller allows: announced so (refused before any byte of
// it is written), found so while it arrives (cut there) or when it ends.
class LengthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Streams a 2xx answer of at most `maxBytes` (with `exact`, of exactly `maxBytes`) into `file`
// (created or truncated). `progress` gets the content length once (none when the server gives
// none), then the byte count of each piece.
struct FetchProgress {
  std::function<void(std::optional<std::uint64_t> total)> started;
  std::function<void(std::uint64_t bytes)> piece;
};
void fetchToFile(const std::string& url, const std::filesystem::path& file,
                 const FetchProgress& progress, std::uint64_t maxBytes, bool exact,
                 const TransferLimits& limits);

}  // namespace kalamo::host
