#pragma once
// Plain HTTP GETs for the updater: a small text (the release feed) or a file streamed to disk
// with progress. Only addresses is_allowed_download_url accepts are fetched. Failures throw
// std::runtime_error with curl's English text or "HTTP status 404 for <url>", which is what the
// update failure classes are told from.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kalamo::host {

// The body of a 2xx answer, at most `maxBytes`, within `timeoutMs` for the whole transfer.
std::string fetchText(const std::string& url, long timeoutMs, std::size_t maxBytes);

// Streams a 2xx answer into `file` (created or truncated). `progress` gets the content length
// once (none when the server gives none), then the byte count of each piece.
struct FetchProgress {
  std::function<void(std::optional<std::uint64_t> total)> started;
  std::function<void(std::uint64_t bytes)> piece;
};
void fetchToFile(const std::string& url, const std::filesystem::path& file,
                 const FetchProgress& progress);

}  // namespace kalamo::host
