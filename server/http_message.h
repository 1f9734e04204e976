#pragma once
// One HTTP request as the routes see it, and the answer they build: a body in memory, a file
// sent from disk, or a body produced piece by piece (attachment downloads from the database).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalamo::server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path;    // percent-decoded, checked as text
  HeaderList headers;  // as received
  HeaderList query;    // percent-decoded, checked as text
  std::string peer;    // the address of the socket's other end
  std::string client;  // the client: `peer`, or X-Forwarded-For's when `peer` is a trusted proxy
  std::vector<std::string> matches;            // the route pattern's groups; [0] is the whole path
  std::optional<std::uint64_t> contentLength;  // none without the header (or when unreadable)
  bool chunked = false;

  // The first value of a header (names compare without case), empty when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  std::string queryValue(std::string_view name) const;
};

// Bytes of a streamed body from `offset`, at most `max` of them; empty when the body ended early
// (the answer is then cut short). Runs on a worker thread.
using BodyProducer = std::function<std::string(std::uint64_t offset, std::size_t max)>;

struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  HeaderList headers;
  std::optional<std::filesystem::path> file;  // sent as the body when set
  std::uint64_t streamSize = 0;
  BodyProducer stream;  // the body, `streamSize` bytes, when set

  void setContent(std::string content, std::string type) {
    body = std::move(content);
    contentType = std::move(type);
  }
  void setHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
};

}  // namespace kalamo::server
