/*
 * Covers the local storage of attachment bytes and the step that records a file and stores its
 * content. BlobStore keeps one file per id, a type line followed by the bytes, and remembers
 * whether the content has been uploaded. attachFile checks a file, adds its record through the
 * repository and then writes the bytes, in that order, so a refused file leaves neither. The tests
 * work on real temporary folders, and one kills a writing process to check that replacement is
 * atomic.
 */
#include "data/attachments/blob_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "data/attachments/attach_file.h"
#include "data/attachments/sha256_hex.h"
#include "data/repos/attachments_repo.h"
#include "data/support.h"
#include "support/temp_dir.h"

namespace kalamo::data {
namespace {

namespace fs = std::filesystem;

TEST(BlobStore, KeepsBytesTypeAndTheUploadedFlag) {
  testing::TempDir dir;
  BlobStore store(blobStoreFolder(dir.path()));
  // The content has line breaks of its own, which must not be confused with the one that ends the
  // type line in the stored file.
  const std::string bytes("\0\x01\nlinha\r\n\xff", 10);
  EXPECT_FALSE(store.has("abc123"));
  EXPECT_EQ(store.get("abc123"), std::nullopt);

  store.putBlob("abc123", bytes, "audio/webm");
  ASSERT_TRUE(store.has("abc123"));
  EXPECT_EQ(store.get("abc123"), bytes);
  EXPECT_EQ(store.getBlob("abc123")->mime, "audio/webm");
  EXPECT_FALSE(store.isUploaded("abc123"));

  store.markUploaded("abc123");
  EXPECT_TRUE(store.isUploaded("abc123"));
  store.markUploaded("absent1");  // no entry: nothing happens
  EXPECT_FALSE(store.has("absent1"));

  // New bytes under the same id are not uploaded until said so; put is for downloaded bytes.
  store.putBlob("abc123", "novo", "image/png");
  EXPECT_EQ(store.getBlob("abc123")->bytes, "novo");
  EXPECT_FALSE(store.isUploaded("abc123"));
  store.put("abc123", "baixado", "image/png");
  // Downloaded bytes already exist on the other side, so put() sets the flag that putBlob()
  // clears.
  EXPECT_TRUE(store.isUploaded("abc123"));

  store.remove("abc123");
  EXPECT_FALSE(store.has("abc123"));
  EXPECT_FALSE(store.isUploaded("abc123"));
  // Nothing but the store's own files is left behind: no temporary file.
  EXPECT_TRUE(fs::is_empty(store.folder()));
}

TEST(BlobStore, IdsOutsideThePatternNameNoFile) {
  testing::TempDir dir;
  BlobStore store(dir.path() / "store");
  // Written in the store's own format, so an id that escaped the folder would find a readable
  // entry here instead of failing by accident.
  std::ofstream(dir.path() / "segredo") << "text/plain\nfora da pasta";
  for (const char* id : {"../segredo", "..", "a/b/c/d", "abc12", "", "abc 123", "abc123.uploaded",
                         "/etc/passwd", std::string(65, 'a').c_str()}) {
    SCOPED_TRACE(id);
    // Writing under a bad id raises an error, while reading, removing and marking treat it as an
    // entry that does not exist.
    EXPECT_THROW(store.putBlob(id, "x", "image/png"), std::runtime_error);
    EXPECT_FALSE(store.has(id));
    EXPECT_EQ(store.get(id), std::nullopt);
    store.remove(id);
    store.markUploaded(id);
  }
  // The remove() call with "../segredo" must not have reached outside the folder.
  EXPECT_TRUE(fs::exists(dir.path() / "segredo"));
  // The type becomes the first line of the file. A line break inside it would end that line early
  // and push the rest into the content.
  EXPECT_THROW(store.putBlob("abc123", "x", "tipo com espaço"), std::runtime_error);
  EXPECT_THROW(store.putBlob("abc123", "x", "image/png\nfalso"), std::runtime_error);
}

TEST(BlobStore, WithoutAFolderHoldsNothingAndRefusesWrites) {
  // An empty path stands for storage that could not be opened. Reads then find nothing, and a
  // write raises the message meant for the user.
  BlobStore store{fs::path()};
  EXPECT_FALSE(store.has("abc123"));
  EXPECT_FALSE(store.isUploaded("abc123"));
  try {
    store.putBlob("abc123", "x", "image/png");
    FAIL() << "stored without a folder";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Não foi possível abrir o armazenamento de anexos.");
  }
}

TEST(BlobStore, AFileWithoutItsTypeLineReadsAsMissing) {
  testing::TempDir dir;
  BlobStore store(dir.path());
  // Content without any line break, and next to it an empty file: in both the type line never
  // ends, so there is no type to return.
  std::ofstream(dir.path() / "abc123", std::ios::binary) << "sem tipo";
  std::ofstream(dir.path() / "abc124", std::ios::binary);
  EXPECT_EQ(store.getBlob("abc123"), std::nullopt);
  EXPECT_EQ(store.getBlob("abc124"), std::nullopt);
}

// A writer killed while it replaces a file leaves the whole old bytes or the whole new ones.
TEST(BlobStore, AKilledWriterLeavesWholeFilesOnly) {
  testing::TempDir dir;
  // Each version repeats one letter, so a mixture or a short file is easy to detect. The size
  // makes each write long enough for the kill to have a chance of landing inside one.
  const std::string a(3'000'000, 'a');
  const std::string b(3'000'000, 'b');
  {
    // A whole file has to exist before the fork, because the test is about replacing, not
    // creating.
    BlobStore store(dir.path());
    store.putBlob("abc123", a, "audio/webm");
  }
  // The child uses the pipe to say that it is busy replacing the file. Without this the parent
  // might kill it before it had written anything.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    BlobStore store(dir.path());
    // Runs until the process is killed, so the child never returns into the test framework. The
    // _exit below likewise skips the destructors, which would delete the parent's temporary
    // folder.
    for (int i = 0;; ++i) {
      store.putBlob("abc123", i % 2 ? a : b, "audio/webm");
      if (i == 2 && ::write(fds[1], "x", 1) != 1) _exit(3);
    }
  }
  ::close(fds[1]);
  char c;
  // Blocks until the third write is done. The parent has closed its own writing end, so if the
  // child dies early the read returns 0 and the test fails instead of hanging.
  ASSERT_EQ(::read(fds[0], &c, 1), 1);
  ::usleep(20'000);
  // SIGKILL cannot be caught, so the writer gets no chance to tidy up.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ::waitpid(pid, nullptr, 0);
  ::close(fds[0]);

  BlobStore store(dir.path());
  const auto bytes = store.get("abc123");
  ASSERT_TRUE(bytes);
  // Either version is right, depending on when the signal arrived.
  EXPECT_TRUE(*bytes == a || *bytes == b) << "torn file of " << bytes->size() << " bytes";
  EXPECT_FALSE(store.isUploaded("abc123"));
}

TEST(Sha256Hex, KnownDigests) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class AttachFileTest : public ::testing::Test {
 protected:
  testing::UserDb db;
  testing::TempDir blobsDir;
  // Uses the folder above and so must be declared after it.
  BlobStore blobs{blobsDir.path()};
  StudyData data;

  AttachFileTest() { data.attachments = std::make_shared<AttachmentsRepo>(db.client()); }

  // Returns the message of the refusal and checks that no record was added. If the file is
  // accepted it returns a word that matches none of the expected messages.
  std::string refusal(const FileToAttach& file) {
    try {
      attachFile(data, blobs, file);
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(data.attachments->all().empty()) << "recorded a refused file";
      return e.what();
    }
    return "aceito";
  }
};

// The length is given because the PNG header contains zero bytes, at which a plain literal would
// be cut off: eight bytes of signature, four of length and the four letters.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

TEST_F(AttachFileTest, RecordsTheFileThenStoresItsBytes) {
  // The fields are name, type, fallback type, bytes and duration. With the type empty, the
  // extension decides before the fallback is considered.
  const auto record = attachFile(data, blobs, {"Gravação.webm", "", "", "áudio", 4200});
  EXPECT_EQ(record.kind, "audio");
  EXPECT_EQ(record.mime, "audio/webm");  // from the extension
  // Size is counted in bytes: "á" takes two in UTF-8, so five letters make 6.
  EXPECT_EQ(record.size, 6);
  EXPECT_EQ(record.durationMs, 4200);
  EXPECT_EQ(record.sha256, sha256Hex("áudio"));
  EXPECT_EQ(blobs.get(record.id), "áudio");
  EXPECT_EQ(blobs.getBlob(record.id)->mime, "audio/webm");
  EXPECT_FALSE(blobs.isUploaded(record.id));

  const auto image = attachFile(data, blobs, {"foto.png", "image/png", "", kPng, std::nullopt});
  EXPECT_EQ(image.kind, "image");
  EXPECT_EQ(blobs.get(image.id), kPng);
  // No type and no known extension: the caller's default.
  EXPECT_EQ(attachFile(data, blobs, {"voz", "", "audio/mpeg", "mp3", {}}).mime, "audio/mpeg");
  EXPECT_EQ(data.attachments->all().size(), 3u);
}

TEST_F(AttachFileTest, RefusesWithMessagesNamingTheFile) {
  // The type is judged by what the file declares or its name suggests. An image must also begin
  // like one, whereas the audio test above passes with plain text as content.
  struct Case {
    FileToAttach file;
    const char* message;
  } cases[] = {
      {{"nota.txt", "text/plain", "", "oi", {}}, "“nota.txt” não é uma imagem nem um áudio."},
      {{"sem-tipo", "", "", "oi", {}}, "“sem-tipo” não é uma imagem nem um áudio."},
      {{"sermão.mp3", "audio/mpeg", "", std::string(20 * 1048576, 'x'), {}},
       "“sermão.mp3” tem 20.0 MB; o limite é 15 MB."},
      {{"vazio.ogg", "audio/ogg", "", "", {}}, "“vazio.ogg” está vazio."},
      {{"falsa.png", "image/png", "", "<html>não sou imagem</html>", {}},
       "“falsa.png” não é uma imagem que dê para mostrar."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.name);
    EXPECT_EQ(refusal(c.file), c.message);
  }
  EXPECT_TRUE(fs::is_empty(blobsDir.path()));
}

TEST_F(AttachFileTest, BytesThatCannotBeStoredLeaveTheRecordAndRaise) {
  BlobStore nowhere{fs::path()};
  EXPECT_THROW(attachFile(data, nowhere, {"foto.png", "image/png", "", kPng, {}}),
               std::runtime_error);
  // The record is added before the bytes are written, so a failing store leaves a record without
  // content, and the caller learns of it through the exception.
  ASSERT_EQ(data.attachments->all().size(), 1u);
}

TEST(LooksLikeImage, KnownSignatures) {
  // "RIFF" alone is not enough, since WAVE audio starts the same way; "WEBP" must follow at byte
  // 8. The "ftypheic" literal is split so that its "f" is not read as part of the \x18 escape. A
  // cut-off signature and SVG text are both refused.
  struct Case {
    std::string bytes;
    bool image;
  } cases[] = {
      {kPng, true},
      {"\xff\xd8\xff\xe0", true},
      {"GIF89a..", true},
      {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), true},
      {std::string("\0\0\0\x18"
                   "ftypheic",
                   12),
       true},
      {"RIFF....WAVE", false},
      {"\x89PN", false},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looksLikeImage(c.bytes), c.image) << c.bytes;
}

}  // namespace
}  // namespace kalamo::data
