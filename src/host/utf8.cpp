/*
 * Checks byte strings for well-formed UTF-8 and repairs the ill-formed ones. Both public functions
 * step through the text with sequence_length; the check stops at the first bad sequence, while the
 * repair substitutes U+FFFD and continues after it.
 */
#include "host/utf8.h"

namespace kalamo::host {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `pos`, or 0 when it is ill-formed; then
// `bad` receives how many bytes form the maximal ill-formed subpart (at least 1).
std::size_t sequence_length(std::string_view s, std::size_t pos, std::size_t& bad) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) return 1;
  std::size_t trail = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    // These limits narrow the second byte alone: E0 and F0 exclude overlong forms, ED excludes
    // surrogates, and F4 excludes values above U+10FFFF.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i <= trail; ++i) {
    if (pos + i >= s.size()) {
      bad = i;
      return 0;
    }
    const auto c = static_cast<unsigned char>(s[pos + i]);
    const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
    if (c < min || c > max) {
      // The offending byte is not counted, since it may start a sequence of its own: E2 82 41
      // gives bad = 2, and the "A" survives.
      bad = i;
      return 0;
    }
  }
  return trail + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t bad = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t n = sequence_length(bytes, pos, bad);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  std::size_t run = 0, pos = 0, bad = 0;  // [run, pos) is well-formed and not yet copied
  while (pos < bytes.size()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t n = sequence_length(bytes, pos, bad);
    if (n > 0) {
      pos += n;
      continue;
    }
    if (out.empty()) out.reserve(bytes.size() + 2);
    out.append(bytes.substr(run, pos - run)).append(kReplacement);
    pos += bad;
    run = pos;
  }
  // run leaves 0 only after a replacement, so here nothing was replaced and the input is returned
  // unchanged.
  if (run == 0) return std::string(bytes);
  out.append(bytes.substr(run));
  return out;
}

}  // namespace kalamo::host
