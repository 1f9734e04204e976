/*
 * Checks the free helpers that attachments rest on: making and matching ids, telling kind and
 * media type, and wording the size message. The tests share no state. The id generator can take
 * its random source as an argument, so one test fixes the bytes while another uses the default
 * source.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "data/attachment_id.h"
#include "data/attachment_limit.h"
#include "data/attachment_media.h"

namespace kalamo::data {
namespace {

TEST(AttachmentId, EachByteModuloThirtySix) {
  // Bytes on both sides of 26 (letters, then digits) and past 36 (wrapping around).
  const RandomBytes fixed = [](std::span<std::uint8_t> out) {
    // Each byte picks the character at position byte % 36: 26 gives "0", 71 leaves 35 and gives
    // "9", 255 leaves 3 and gives "d". One byte makes one character, so sixteen bytes fill the id.
    const std::uint8_t bytes[16] = {0, 1, 2, 25, 26, 35, 36, 71, 72, 255, 254, 100, 200, 9, 10, 61};
    std::copy(std::begin(bytes), std::end(bytes), out.begin());
  };
  EXPECT_EQ(newAttachmentId(fixed), "abcz09a9adc2ujkz");
}

TEST(AttachmentId, SystemIdsFitThePattern) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const auto id = newAttachmentId();
    EXPECT_EQ(id.size(), 16u);
    EXPECT_TRUE(isAttachmentId(id)) << id;
    seen.insert(id);
  }
  // With 36^16 possible ids, a repeat among fifty means a faulty random source rather than chance.
  EXPECT_EQ(seen.size(), 50u);
}

TEST(AttachmentId, Pattern) {
  // Lengths 6 and 64 are the inclusive limits, so 5 and 65 fail. The accented letter fails because
  // its bytes lie outside ASCII, not because of its length.
  struct Case {
    std::string id;
    bool ok;
  } cases[] = {
      {"abc123", true},
      {"A_b-C9", true},
      {std::string(64, 'x'), true},
      {"abc12", false},
      {std::string(65, 'x'), false},
      {"abc/../x", false},
      {"abc 123", false},
      {"abcdéf", false},
      {"", false},
      {"abc%)def", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAttachmentId(c.id), c.ok) << c.id;
}

TEST(AttachmentMedia, KindByMediaType) {
  EXPECT_EQ(attachmentKindForMime("image/png"), "image");
  EXPECT_EQ(attachmentKindForMime("audio/webm"), "audio");
  EXPECT_EQ(attachmentKindForMime("application/pdf"), std::nullopt);
  EXPECT_EQ(attachmentKindForMime("video/mp4"), std::nullopt);
  // The type is compared with its case, unlike the extension lookup below.
  EXPECT_EQ(attachmentKindForMime("Image/png"), std::nullopt);
  EXPECT_EQ(attachmentKindForMime(""), std::nullopt);
}

// The text after the last dot decides, in any case, so "arquivo.tar.png" is an image and
// "a.png.txt" is nothing. The name "a.mp4" counts as audio even though the type video/mp4 has no
// kind.
TEST(AttachmentMedia, TypeByExtension) {
  struct Case {
    const char* name;
    std::optional<std::string> mime;
  } cases[] = {
      {"foto.JPG", "image/jpeg"},  {"a.jpeg", "image/jpeg"}, {"a.png", "image/png"},
      {"a.webp", "image/webp"},    {"a.gif", "image/gif"},   {"voz.m4a", "audio/mp4"},
      {"a.mp4", "audio/mp4"},      {"a.aac", "audio/mp4"},   {"a.mp3", "audio/mpeg"},
      {"a.Ogg", "audio/ogg"},      {"a.oga", "audio/ogg"},   {"a.opus", "audio/ogg"},
      {"a.wav", "audio/wav"},      {"a.webm", "audio/webm"}, {"arquivo.tar.png", "image/png"},
      {"png", std::nullopt},       {"a.pdf", std::nullopt},  {"a.", std::nullopt},
      {"a.png.txt", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mimeForFileName(c.name), c.mime) << c.name;
}

TEST(AttachmentLimit, MessageHasOneDecimalRoundedHalfUp) {
  // 16000000 / 1048576 is about 15.26, shown as 15.3.
  EXPECT_EQ(attachmentTooLargeMessage(16000000), "O arquivo tem 15.3 MB; o limite é 15 MB.");
  // One byte too many is refused, yet rounds to the same figure as the limit.
  EXPECT_EQ(attachmentTooLargeMessage(kAttachmentMaxBytes + 1),
            "O arquivo tem 15.0 MB; o limite é 15 MB.");
  // 15.25 MB exactly is a tie: rounds up, as the interface's number formatting does.
  EXPECT_EQ(attachmentTooLargeMessage(15 * kMebibyte + kMebibyte / 4),
            "O arquivo tem 15.3 MB; o limite é 15 MB.");
  EXPECT_EQ(attachmentTooLargeMessage(100 * kMebibyte - 1),
            "O arquivo tem 100.0 MB; o limite é 15 MB.");
}

}  // namespace
}  // namespace kalamo::data
