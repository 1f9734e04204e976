#pragma once
// Requests to the sync server over libcurl. serverRequest is the JSON convention every account,
// device, administration and sync call follows: a compact JSON body with its content type, the
// bearer header when a token is given, 204 answered with nothing, and every failure raised as a
// SyncServerError with the server's error envelope {"error": {"code", "message"}} when it sent
// one. serverBytes is the same road for raw bytes (attachments, the profile photo).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cloud/sync_server_error.h"

namespace kalamo::cloud {

struct RequestOptions {
  std::string method;               // empty: GET without a body, POST with one
  std::optional<std::string> body;  // compact JSON text
  std::string token;                // empty: no Authorization header
  long timeoutMs = 0;               // 0: only the download limits (stalled for two minutes)
};

// The parsed body, or none for a 204 (or a 2xx body that is not JSON). `server` is a normalised
// base address; `path` starts with "/".
std::optional<nlohmann::json> serverRequest(const std::string& server, const std::string& path,
                                            const RequestOptions& options = {});

struct BytesAnswer {
  long status = 0;
  std::string body;
  std::string contentType;  // as the server sent it; empty when it sent none
};

struct BytesRequest {
  std::string method = "GET";
  std::string token;
  std::optional<std::string> body;  // sent as application/octet-stream
  std::size_t maxBytes = 16 * 1024 * 1024;
  // The message of the SyncServerError raised when no answer came at all.
  std::string offlineMessage = kOfflineMessage;
  long timeoutMs = 0;  // 0: only the download limits
  // Sent as application/json instead of application/octet-stream.
  bool jsonBody = false;
};

// Any status is returned as it came; only "no answer at all" raises (status 0, "offline").
BytesAnswer serverBytes(const std::string& server, const std::string& path,
                        const BytesRequest& request);

// The SyncServerError of a refusal: the envelope's code and message when present, else "http"
// and "O servidor respondeu {status}.".
SyncServerError refusal(long status, const std::string& body);

// `text` percent-encoded as one URI component.
std::string encodeComponent(const std::string& text);

}  // namespace kalamo::cloud
