#pragma once
// Requests to the sync server over libcurl. serverRequest is the JSON convention every account,
// device, administration and sync call follows: a compact JSON body with its content type, the
// bearer header when a token is given, 204 answered with nothing, and every failure raised as a
// SyncServerError with the server's error envelope {"error": {"code", "message"}} when it sent
// one. serverBytes is the same road for raw bytes (attachments, the profile photo).
//
// Nothing from the wire is trusted: every exchange has the deadlines of host::TransferLimits, an
// answer longer than its cap is cut off, an answer that breaks off before its announced end
// raises, and JSON is read only by text::parseJsonInput. Text the server would keep must be valid
// UTF-8 without NUL; anything else is refused before it is sent.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cloud/sync_server_error.h"
#include "host/http_exchange.h"

namespace kalamo::cloud {

struct RequestOptions {
  std::string method;               // empty: GET without a body, POST with one
  std::optional<std::string> body;  // compact JSON text
  std::string token;                // empty: no Authorization header
  host::TransferLimits limits;
};

// The parsed body, or none for a 204 or a 2xx body that is not JSON (too deep or too long
// included). `server` is a normalised base address; `path` starts with "/". A body that is not
// wire text (text/wire_text.h) is refused before anything is sent.
std::optional<nlohmann::json> serverRequest(const std::string& server, const std::string& path,
                                            const RequestOptions& options = {});

// The status, body and content type, as the server sent them.
using BytesAnswer = host::HttpAnswer;

struct BytesRequest {
  std::string method = "GET";
  std::string token;
  std::optional<std::string> body;  // sent as application/octet-stream
  std::size_t maxBytes = 16 * 1024 * 1024;
  // The message of the SyncServerError raised when no answer came at all.
  std::string offlineMessage = kOfflineMessage;
  host::TransferLimits limits;
  // Sent as application/json instead of application/octet-stream, and refused unless it is wire
  // text.
  bool jsonBody = false;
};

// Any status is returned as it came; only "no answer at all" raises (status 0, "offline").
BytesAnswer serverBytes(const std::string& server, const std::string& path,
                        const BytesRequest& request);

// An answer's body read as JSON, or none when it is not JSON, too deep or too long.
std::optional<nlohmann::json> answerJson(const std::string& body);

// The compact text of a request body built here; a string (key or value) that is not wire text
// raises the "invalid-text" SyncServerError naming its field.
std::string requestBody(const nlohmann::json& body);

// The SyncServerError of a refusal: the envelope's code and message when present, else "http"
// and "O servidor respondeu {status}.".
SyncServerError refusal(long status, const std::string& body);

// `text` percent-encoded as one URI component.
std::string encodeComponent(const std::string& text);

}  // namespace kalamo::cloud
