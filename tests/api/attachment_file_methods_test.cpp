// Attached files through the dispatcher, as the page sends them: base64 in, the record out, and
// the stored bytes back for display.

#include <gtest/gtest.h>

#include "core_test.h"
#include "data/attachments/blob_store.h"

namespace kalamo::api {
namespace {

using nlohmann::json;

class AttachmentFileMethods : public CoreTest {
 protected:
  // The Core is built at the first call, so it starts on a directory that already holds the pack.
  void SetUp() override { testing::writeBiblePack(pack("ara"), "ara"); }
};

TEST_F(AttachmentFileMethods, AttachesAndReadsBackTheBytes) {
  // "\x89PNG\r\n\x1a\n" + "fim" in base64.
  const json record = ok(
      "attachFile",
      json::array({{{"name", "foto.png"}, {"mime", "image/png"}, {"data", "iVBORw0KGgpmaW0="}}}));
  EXPECT_EQ(record["kind"], "image");
  // Eight signature bytes and the three of "fim": the size is that of the decoded file, not of its
  // 16 base64 characters.
  EXPECT_EQ(record["size"], 11);
  const std::string id = record["id"];
  EXPECT_EQ(ok("attachments.getBlob", json::array({id})),
            (json{{"mime", "image/png"}, {"data", "iVBORw0KGgpmaW0="}}));
  // Looks in the blob folder directly, so the record's id must also be the key the bytes are
  // stored under.
  EXPECT_TRUE(data::BlobStore(data::blobStoreFolder(dir_.path())).has(id));
  EXPECT_EQ(ok("getAttachments").size(), 1u);

  EXPECT_EQ(ok("attachments.getBlob", json::array({"ausente1"})), nullptr);
  // An id shaped like a path out of the blob folder gets the same null as an unknown id, not an
  // error and not the file.
  EXPECT_EQ(ok("attachments.getBlob", json::array({"../user.db"})), nullptr);
}

TEST_F(AttachmentFileMethods, RefusesBadFilesWithoutRecordingThem) {
  // The second case is the good file without its final "=", so padding is required. In the third,
  // 28,000,000 base64 characters decode to 21,000,000 bytes, which is 20.0 MB at 1,048,576 bytes
  // each. The fourth is valid base64, but its content is the text of an html tag, so the declared
  // mime type is not enough.
  struct Case {
    json file;
    const char* message;
  } cases[] = {
      {{{"name", "a.png"}, {"mime", "image/png"}, {"data", "não é base64"}},
       "O arquivo enviado a attachFile não está em base64."},
      {{{"name", "a.png"}, {"mime", "image/png"}, {"data", "iVBORw0KGgpmaW0"}},
       "O arquivo enviado a attachFile não está em base64."},
      {{{"name", "grande.mp3"}, {"mime", "audio/mpeg"}, {"data", std::string(28'000'000, 'A')}},
       "“grande.mp3” tem 20.0 MB; o limite é 15 MB."},
      {{{"name", "falsa.png"}, {"mime", "image/png"}, {"data", "PGh0bWw+"}},
       "“falsa.png” não é uma imagem que dê para mostrar."},
      {{{"name", "a.png"}, {"mime", 3}, {"data", ""}},
       "O campo mime de attachFile deve ser um texto."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(error("attachFile", json::array({c.file})), c.message);
  }
  // Checked once after the loop, so a record left behind by one of the refused files would show
  // here.
  EXPECT_EQ(ok("getAttachments").size(), 0u);
}

}  // namespace
}  // namespace kalamo::api
