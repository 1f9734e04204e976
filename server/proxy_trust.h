#pragma once
// The reverse proxies whose X-Forwarded-For is believed (`--trusted-proxy CIDR`, repeatable).
// Behind them every connection comes from the proxy, so the client is read from the header:
// the right-most address there that is not itself a trusted proxy. A connection from any other
// address is its own client, whatever it claims.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::server {

class ProxyTrust {
 public:
  // Adds "ADDR/BITS" or a single address (IPv4 or IPv6); throws std::invalid_argument when it is
  // neither.
  void add(std::string_view cidr);
  bool empty() const { return ranges_.empty(); }
  bool trusted(std::string_view address) const;
  // The client behind a connection from `peer` carrying `forwardedFor` (empty when absent).
  std::string client(const std::string& peer, std::string_view forwardedFor) const;

 private:
  struct Range {
    std::array<std::uint8_t, 16> bytes{};  // IPv4 as IPv4-mapped IPv6
    int bits = 0;
  };
  std::vector<Range> ranges_;
};

}  // namespace kalamo::server
