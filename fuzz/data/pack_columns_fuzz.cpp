// The JSON columns of packs on any bytes, read through the pack readers: a hymn's stanzas, a
// book section's body and a devotional day's paragraphs and verses, over the fixture packs in a
// temporary data directory. A reader gives its record or a PackError, nothing else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/packs/detect_pack.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/ebook_pack.h"
#include "data/packs/hymnal_pack.h"
#include "fuzz_check.h"
#include "support/fixture_packs.h"

namespace {

using namespace kalamo;

struct Packs {
  testing::TempDir dir;
  testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  host::Databases databases;
  std::filesystem::path folder = dir.path() / "packs";

  Packs() {
    testing::writeHymnalPack(folder);
    testing::writeBookPack(folder);
    testing::writeDevotionalPack(folder);
  }
  std::shared_ptr<data::DatabaseClient> open(const std::string& id) {
    return data::DatabaseClient::openPack(databases, id);
  }
  data::ResourceInfo resource(const std::string& id) {
    return data::detectPack(*open(id)).resource;
  }
  void store(const std::string& id, const std::string& sql, std::string_view text) {
    testing::execOnFile(folder / (id + ".db"), sql, text);
  }
};

// Runs one read; only a PackError may come out of it.
template <class Read>
void read(Read read) {
  try {
    read();
  } catch (const data::PackError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Packs packs;
  static data::HymnalPack hymnal(packs.open("hinos"), packs.resource("hinos"));
  static data::EbookPack book(packs.open("catecismo"), packs.resource("catecismo"));
  static data::DevotionalPack devotional(packs.open("spurgeon"), packs.resource("spurgeon"));
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  packs.store("hinos", "UPDATE hymns SET stanzas = ?1 WHERE seq = 1", text);
  packs.store("catecismo", "UPDATE sections SET body = ?1 WHERE seq = 1", text);
  packs.store("spurgeon",
              "UPDATE readings SET paragraphs = ?1, verses = ?1 WHERE month = 1 AND day = 1", text);
  read([&] { hymnal.get(1); });
  read([&] { hymnal.search("graça"); });
  read([&] { book.get(1); });
  read([&] { book.search("Deus"); });
  read([&] { devotional.forDay(1, 1, "pt"); });
  read([&] { devotional.forDay(1, 1, "en"); });
  return 0;
}
