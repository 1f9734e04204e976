// makeSnippet and splitSnippet on any bytes. Input: one radius byte, then the text and the query
// separated by the first NUL byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/snippet.h"
#include "text/unicode_text.h"

namespace {

using kalamo::text::kEllipsis;
using kalamo::text::kHitEnd;
using kalamo::text::kHitStart;

std::string withoutMarkers(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != kHitStart[0] && c != kHitEnd[0]) out += c;
  return out;
}

// The text as the snippet builder reads it: invalid UTF-8 replaced, marker characters dropped.
std::string readable(std::string_view text) {
  using namespace kalamo::text::detail;
  return withoutMarkers(utf8Of(utf16Of(text)));
}

size_t utf16Length(std::string_view utf8) {  // utf8 is valid here
  size_t units = 0;
  for (unsigned char b : utf8) units += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
  return units;
}

void checkSegments(std::string_view snippet) {
  std::string joined;
  for (const auto& segment : kalamo::text::splitSnippet(snippet)) {
    FUZZ_CHECK(!segment.text.empty());
    FUZZ_CHECK(segment.text.find(kHitStart[0]) == std::string::npos);
    FUZZ_CHECK(segment.text.find(kHitEnd[0]) == std::string::npos);
    joined += segment.text;
  }
  FUZZ_CHECK(joined == readable(snippet));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int radius = data[0] % 128;  // small radii reach every cut
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = rest.find('\0');
  const std::string_view text = rest.substr(0, nul);
  const std::string_view query =
      nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

  // splitSnippet on arbitrary input: no empty segment, nothing lost but the markers.
  checkSegments(rest);

  const std::string snippet = kalamo::text::makeSnippet(text, query, radius);
  // Markers come in pairs, never nested, never around nothing.
  bool open = false;
  for (size_t i = 0; i < snippet.size(); ++i) {
    if (snippet[i] == kHitStart[0]) {
      FUZZ_CHECK(!open);
      FUZZ_CHECK(i + 1 < snippet.size() && snippet[i + 1] != kHitEnd[0]);
      open = true;
    } else if (snippet[i] == kHitEnd[0]) {
      FUZZ_CHECK(open);
      open = false;
    }
  }
  FUZZ_CHECK(!open);
  checkSegments(snippet);

  // Without markers, the snippet is a stretch of the text with an ellipsis at a cut end, no longer
  // than three radii and two ellipses.
  std::string body = withoutMarkers(snippet);
  const std::string source = readable(text);
  const bool cutStart = body.starts_with(kEllipsis) && source.find(body) == std::string::npos;
  if (cutStart) body.erase(0, kEllipsis.size());
  if (source.find(body) == std::string::npos && body.ends_with(kEllipsis))
    body.erase(body.size() - kEllipsis.size());
  FUZZ_CHECK(source.find(body) != std::string::npos);
  FUZZ_CHECK(utf16Length(withoutMarkers(snippet)) <= static_cast<size_t>(3 * radius + 2));
  return 0;
}
