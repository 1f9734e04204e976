#pragma once
// Small but real content packs for tests, written with the pack writer into a data directory's
// packs/ folder:
//   livre    (pt) Bíblia Livre excerpts; carries no cross references
//   almeida  (pt) Almeida 1911 excerpts; Psalm 23:1 is two native verses (the title and the
//                 first line) under one reference verse, Psalm 23 and Malachi 4 (native
//                 Malachi 3:19-24) are misaligned chapters
//   web      (en) World English Bible excerpts; carries the cross references
//   lexicon  Hebrew words of Genesis 1:1 and Greek words of John 3:16 with entries/morphology
//   spurgeon devotional in en and pt (1 January morning and evening; 2 January in English)
//   hinos    hymnal (numbers 1, 23, 230, 456)
//   catecismo book (a heading-only section before and between the questions)
// Passages: Genesis 1:1-5, Psalm 23, Malachi 4, Matthew 1:1-3, John 3:16-18, Romans 8:1, 8:28.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/database_client.h"
#include "data/study_data.h"
#include "host/databases.h"
#include "support/temp_dir.h"

namespace kalamo::testing {

inline const std::vector<std::string> kFixtureBibleIds = {"livre", "almeida", "web"};
inline const std::vector<std::string> kFixtureResourceIds = {"lexicon", "spurgeon", "hinos",
                                                             "catecismo"};

// Each writes <packsDir>/<id>.db (the folder is created when missing).
void writeLivrePack(const std::filesystem::path& packsDir);
void writeAlmeidaPack(const std::filesystem::path& packsDir);
void writeWebPack(const std::filesystem::path& packsDir);
void writeLexiconPack(const std::filesystem::path& packsDir);
void writeDevotionalPack(const std::filesystem::path& packsDir);
void writeHymnalPack(const std::filesystem::path& packsDir);
void writeBookPack(const std::filesystem::path& packsDir);

// Runs SQL on a pack file directly (to break a pack on purpose); creates the file when missing.
void execOnFile(const std::filesystem::path& file, const std::string& sql);
// Runs one statement whose ?1 is `text`, byte for byte (to store any text in a pack column).
void execOnFile(const std::filesystem::path& file, const std::string& sql, std::string_view text);

// Every fixture pack into <dataDir>/packs.
void writeFixturePacks(const std::filesystem::path& dataDir);

// Opens the installed packs of the data directory in KALAMO_DATA_DIR (sorted by id, as the host
// lists them), or only `ids` in the given order.
std::vector<std::shared_ptr<data::DatabaseClient>> openPacks(host::Databases& databases,
                                                             const std::vector<std::string>& ids);
std::vector<std::string> installedPackIds(const std::filesystem::path& dataDir);

// Builds the content half of StudyData over open packs the way the study service classifies
// them: the Bible library, the first lexicon, devotionals, hymnals and books in list order
// (repositories stay null).
data::StudyData contentStudyData(const std::vector<std::shared_ptr<data::DatabaseClient>>& packs);

// A temporary data directory (KALAMO_DATA_DIR points there while the object lives) holding all
// fixture packs, a host registry and the packs opened in host order.
class FixturePacks {
 public:
  FixturePacks();
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  std::filesystem::path packsDir() const { return dir_.path() / "packs"; }
  host::Databases& databases() { return databases_; }
  // Opens every installed pack (again) in host order.
  std::vector<std::shared_ptr<data::DatabaseClient>> open();
  // StudyData over every installed pack (built on first use and kept).
  data::StudyData& study();

 private:
  TempDir dir_;
  ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  host::Databases databases_;
  std::unique_ptr<data::StudyData> study_;
};

}  // namespace kalamo::testing
