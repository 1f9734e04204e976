/*
 * Decides which address a request is counted under when it may have come through proxies.
 * Addresses are compared as 16 bytes, so one prefix test serves both IPv4 and IPv6. Ranges are
 * stored by add(), tested by trusted(), and client() uses that test on the peer first and then on
 * the forwarded hops.
 */
#include "server/proxy_trust.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kalamo::server {

namespace {

// An address as 16 bytes (IPv4 mapped into IPv6), or none when `text` is not an address.
std::optional<std::array<std::uint8_t, 16>> parseAddress(std::string_view text) {
  const std::string s(text);
  std::array<std::uint8_t, 16> out{};
  in_addr v4{};
  if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xff;
    std::memcpy(out.data() + 12, &v4, 4);
    return out;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
    std::memcpy(out.data(), &v6, 16);
    return out;
  }
  return std::nullopt;
}

bool isMappedV4(const std::array<std::uint8_t, 16>& a) {
  for (int i = 0; i < 10; ++i)
    if (a[i]) return false;
  return a[10] == 0xff && a[11] == 0xff;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void ProxyTrust::add(std::string_view cidr) {
  const auto slash = cidr.find('/');
  const auto address = parseAddress(cidr.substr(0, slash));
  if (!address) throw std::invalid_argument("--trusted-proxy takes ADDR or ADDR/BITS");
  Range r{*address, 128};
  if (slash != std::string_view::npos) {
    const std::string bits(cidr.substr(slash + 1));
    // IPv4 prefixes count from the end of the 96-bit mapped prefix, so an IPv4 /8 is stored as 104
    // bits. An address written in mapped form is held to 32 as well.
    const int max = isMappedV4(*address) ? 32 : 128;
    // The length and digit tests come before stoi, which therefore gets one to three digits and
    // cannot throw.
    if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != bits.npos ||
        std::stoi(bits) > max)
      throw std::invalid_argument("--trusted-proxy: the prefix length is out of range");
    r.bits = std::stoi(bits) + (max == 32 ? 96 : 0);
  }
  ranges_.push_back(r);
}

bool ProxyTrust::trusted(std::string_view address) const {
  const auto a = parseAddress(address);
  if (!a) return false;
  for (const Range& r : ranges_) {
    bool inside = true;
    // Compares byte by byte, with a partial mask at the end: an IPv4 /12 is 108 bits, so 13 whole
    // bytes and then mask 0xf0. With 0 bits the loop is skipped and every address matches.
    for (int bit = 0; bit < r.bits && inside; bit += 8) {
      const int n = std::min(8, r.bits - bit);
      const auto mask = static_cast<std::uint8_t>(0xff << (8 - n));
      inside = ((*a)[bit / 8] & mask) == (r.bytes[bit / 8] & mask);
    }
    if (inside) return true;
  }
  return false;
}

std::string ProxyTrust::client(const std::string& peer, std::string_view forwardedFor) const {
  if (forwardedFor.empty() || !trusted(peer)) return peer;
  // Each proxy appends the address it heard from: read from the right, past our own proxies.
  std::string_view rest = forwardedFor;
  while (!rest.empty()) {
    const auto comma = rest.rfind(',');
    const std::string_view hop =
        trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    if (!parseAddress(hop)) return peer;  // a malformed list names nobody
    if (!trusted(hop)) return std::string(hop);
  }
  // Every hop was a trusted proxy, so the peer stands for the client.
  return peer;
}

}  // namespace kalamo::server
