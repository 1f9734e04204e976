// The study service over real packs and a real user database in a temporary data directory:
// lazy opening, the empty state, failed opens, closing before a pack changes, and pack downloads
// from a real HTTP server on 127.0.0.1.

#include "data/study_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data/db/migration_runner.h"
#include "data/packs/bible_library.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/lexicon_pack.h"
#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/services/ask.h"
#include "data/services/attachments.h"
#include "data/services/marks.h"
#include "data/services/notes.h"
#include "data/services/packs.h"
#include "data/services/plans.h"
#include "data/services/prefs.h"
#include "data/services/sync.h"
#include "data/study_packs.h"
#include "host/pack_download.h"
#include "host/pack_server.h"
#include "support/temp_dir.h"

namespace kalamo::data {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::packFile;
using testing::writeBiblePack;
using testing::writeResourcePack;

// Tests put pack files into the temporary folder first and then call open(), which is when the
// service reads them. Handles are checked from two sides: ownedHandles() tells what the service
// holds, closed() what the registry still knows.
class StudyServiceTest : public ::testing::Test {
 protected:
  fs::path dataDir() const { return dir_.path(); }
  fs::path pack(const std::string& file) const { return packFile(dataDir(), file); }

  // The full text including the folder, so a message naming another directory fails the
  // comparison.
  std::string noPacks() const {
    return "Nenhuma Bíblia instalada no app. Copie os pacotes (.db) para a pasta " +
           (dataDir() / "packs").string() + " e reabra.";
  }

  // True when the registry no longer knows the handle.
  bool closed(host::Handle handle) {
    try {
      // Asks the registry and not the service, so a handle the service dropped from its list
      // without closing would still count as open. A number not yet handed out counts as closed
      // too.
      databases_.all(handle, "SELECT 1", json::array());
      return false;
    } catch (const host::HostError&) {
      return true;
    }
  }

  // A note on João 3 with one verse; the fields not set here keep the defaults of NoteInput.
  static NoteInput noteOn(std::int64_t verse, std::string body) {
    NoteInput input;
    input.book = 43;
    input.chapter = 3;
    input.verseStart = verse;
    input.body = std::move(body);
    return input;
  }

  // The order of these four members matters. The variable needs the folder's path, and the service
  // needs the registry. Destruction runs backwards, so the service goes before the registry it
  // refers to, and the folder is removed last.
  testing::TempDir dir_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  host::Databases databases_;
  StudyService service_{databases_};
};

TEST_F(StudyServiceTest, WithoutPacksMethodsAnswerTheirFallbackOrRaiseTheNoPacksMessage) {
  const auto data = service_.open();
  ASSERT_TRUE(data->empty());
  EXPECT_EQ(*data->noPacks, noPacks());
  EXPECT_EQ(service_.ownedHandles().size(), 1u) << "the user database opens without packs";

  EXPECT_TRUE(getPlanProgress(*data).empty());
  // This value is read back near the end of the test, which shows that a preference is really
  // stored without packs.
  EXPECT_NO_THROW(setPref(*data, "reading_theme", std::string("dark")));

  // The passage's own notes and marks need a Bible to be shown with.
  const std::vector<std::pair<const char*, std::function<void()>>> raising = {
      {"createNote", [&] { createNote(*data, noteOn(16, "Amor")); }},
      {"updateNote", [&] { updateNote(*data, "x", {}); }},
      {"deleteNote", [&] { deleteNote(*data, "x"); }},
      {"setMark",
       [&] {
         setMark(*data, {43, 3, 16}, "highlight", "yellow");
       }},
      {"clearTextMarks",
       [&] {
         clearTextMarks(*data, {{43, 3, 16}, "ara", 0, 4, {}});
       }},
      {"clearInkVerse",
       [&] {
         clearInkVerse(*data, {43, 3, 16});
       }},
  };
  // ADD_FAILURE records the problem and lets the loop go on, so one call that fails to raise does
  // not hide the others. Another exception type is not caught here and ends the test.
  for (const auto& [name, call] : raising) {
    try {
      call();
      ADD_FAILURE() << name << " did not raise";
    } catch (const NoPacksError& e) {
      EXPECT_EQ(e.what(), noPacks()) << name;
    }
  }

  // The user's own data (what sync and the sync file carry) works before any pack arrives.
  const std::vector<std::pair<const char*, std::function<void()>>> working = {
      {"getAttachments", [&] { getAttachments(*data); }},
      {"getAttachmentSyncState", [&] { getAttachmentSyncState(*data); }},
      {"markStorySeen", [&] { markStorySeen(*data, "2025-03-10", "today"); }},
      {"saveLastRead", [&] { saveLastRead(*data, "João 3:16", {}); }},
      {"startPlan", [&] { startPlan(*data, "mcheyne", "2025-01-01"); }},
      {"exportSync", [&] { exportSync(*data); }},
  };
  // These calls leave data the next checks rely on: saveLastRead writes last_ref, and startPlan
  // turns the empty plan progress seen at the start into one entry.
  for (const auto& [name, call] : working) EXPECT_NO_THROW(call()) << name;
  EXPECT_EQ(getPrefs(*data, {"reading_theme", "last_ref"}),
            (SettingsRepo::Values{{"reading_theme", "dark"}, {"last_ref", "João 3:16"}}));
  EXPECT_EQ(getPlanProgress(*data).size(), 1u);
}

TEST_F(StudyServiceTest, TheAccountPackListTakesInTheInstalledPacksAndNamesTheMissingOnes) {
  const auto data = service_.open();
  // Reads the stored preference afresh at each use; it compares equal to nullopt when no list is
  // stored.
  const auto list = [&] { return getPrefs(*data, {"packs"}).at("packs"); };
  setPref(*data, "packs", std::string("kjv,spurgeon"));  // as another device left it

  // Covers the three situations: ara is bundled and stays out of the list, kjv is installed and
  // already listed, hinario is installed but not yet listed.
  const json installed = {{{"id", "ara"}, {"bundled", true}},
                          {{"id", "kjv"}, {"bundled", false}},
                          {{"id", "hinario"}, {"bundled", false}}};
  // The call both answers and writes. It adds hinario to "kjv,spurgeon" and reports spurgeon,
  // which is listed but not among the installed packs.
  EXPECT_EQ(accountPacks(*data, installed), (json{{"missing", {"spurgeon"}}}));
  EXPECT_EQ(list(), "hinario,kjv,spurgeon") << "shipped packs stay out of the list";

  // The flag decides the direction: false takes the id out of the list, true puts it in. Adding
  // cantor twice must leave it there once, and the list stays in alphabetical order.
  recordPack(*data, "spurgeon", false);
  recordPack(*data, "cantor", true);
  recordPack(*data, "cantor", true);
  EXPECT_EQ(list(), "cantor,hinario,kjv");
  // The installed packs have not changed, so cantor, just added to the list, is now the one that
  // has to be fetched.
  EXPECT_EQ(accountPacks(*data, installed), (json{{"missing", {"cantor"}}}));

  // Taking out the last id must leave the preference without a value, not with an empty string.
  for (const char* id : {"cantor", "hinario", "kjv"}) recordPack(*data, id, false);
  EXPECT_EQ(list(), std::nullopt);
  EXPECT_EQ(accountPacks(*data, json::array()), (json{{"missing", json::array()}}));
}

TEST_F(StudyServiceTest, GenerateSummaryAlwaysFailsWithItsNotice) {
  writeBiblePack(pack("ara"), "ara");
  // With a Bible pack in place the failure cannot be the one about missing packs, and the second
  // round shows that the notice does not change after a first call.
  for (int i = 0; i < 2; ++i) {
    try {
      generateSummary(json{{"ref", "João 3"}}, std::nullopt);
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(),
                   "O esboço por IA precisa de um servidor e ainda não funciona no app local.");
    }
  }
}

TEST_F(StudyServiceTest, OpensOnceMigratesAndCloseAllReleasesEveryHandle) {
  writeBiblePack(pack("ara"), "ara");
  // The service keeps the opened data after this temporary pointer is gone; the note is used again
  // after the reopening below.
  const Note note = createNote(*service_.open(), noteOn(16, "Amor de Deus"));
  const std::vector<host::Handle> first = service_.ownedHandles();
  ASSERT_EQ(first.size(), 2u) << "one pack and the user database";
  EXPECT_EQ(service_.open(), service_.open()) << "later calls share the opened data";
  EXPECT_EQ(service_.ownedHandles(), first);
  {
    // A separate connection, which the service does not own. The inner scope closes it before
    // closeAll is tested. The schema version equals the number of migrations, so a step left out
    // would show here.
    auto check = DatabaseClient::openUser(databases_);
    EXPECT_EQ(schemaVersion(*check), static_cast<long long>(userMigrations().size()));
  }

  // Holding this pointer past closeAll has two uses: the handles must close although the data
  // still has an owner, and the new data cannot land at the old address, which would spoil the
  // comparison below.
  const std::shared_ptr<StudyData> before = service_.open();
  service_.closeAll();
  EXPECT_TRUE(service_.ownedHandles().empty());
  for (host::Handle h : first) EXPECT_TRUE(closed(h)) << h;

  // The next call opens afresh, with new handles, over the same files.
  EXPECT_NE(service_.open(), before);
  const std::vector<host::Handle> second = service_.ownedHandles();
  ASSERT_EQ(second.size(), 2u);
  for (host::Handle h : second) EXPECT_FALSE(closed(h)) << h;
  // The note was created before the close, so finding it to delete proves that it reached the
  // file.
  EXPECT_TRUE(deleteNote(*service_.open(), note.id));
  service_.closeAll();
  service_.closeAll();  // closing twice is harmless
}

TEST_F(StudyServiceTest, CallersArrivingTogetherShareOneOpen) {
  writeBiblePack(pack("ara"), "ara");
  writeBiblePack(pack("kjv"), "kjv", "en");
  // A starting line for the threads: each adds one and spins until the count is 4, so that the
  // calls to open() overlap as far as possible.
  std::atomic<int> ready{0};
  // Sized before the threads start, so that each writes an element of its own and needs no lock;
  // the values are read after the joins.
  std::vector<std::shared_ptr<StudyData>> seen(4);
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < seen.size(); ++i)
    callers.emplace_back([&, i] {
      ++ready;
      while (ready < static_cast<int>(seen.size())) std::this_thread::yield();
      seen[i] = service_.open();
    });
  for (auto& t : callers) t.join();
  for (const auto& data : seen) EXPECT_EQ(data, seen.front());
  // Handles are numbered from 1 in a new registry: two packs and the user database make 1, 2 and
  // 3. A second open would have drawn 4.
  EXPECT_EQ(service_.ownedHandles(), (std::vector<host::Handle>{1, 2, 3}));
  EXPECT_TRUE(closed(4)) << "no database was opened a second time";
}

// A pack copied in or deleted by hand is seen by the next call, without a restart.
TEST_F(StudyServiceTest, APackAddedOrRemovedOnTheDiskReopensTheData) {
  writeBiblePack(pack("ara"), "ara");
  // Goes through open() on every call, because that is where a change in the folder is noticed.
  // The ids are sorted so that the order of the packs does not matter.
  const auto translations = [&] {
    std::vector<std::string> ids;
    for (const auto& t : service_.open()->bible->listTranslations()) ids.push_back(t.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  EXPECT_EQ(translations(), std::vector<std::string>{"ara"});
  const auto first = service_.open();
  EXPECT_EQ(service_.open(), first) << "nothing changed: the same opened data";

  writeBiblePack(pack("kjv"), "kjv", "en");
  EXPECT_EQ(translations(), (std::vector<std::string>{"ara", "kjv"}));
  EXPECT_EQ(service_.ownedHandles().size(), 3u);

  // The file goes while the service still has it open; its handle is released by the open() inside
  // the next translations() call.
  fs::remove(pack("kjv"));
  EXPECT_EQ(translations(), std::vector<std::string>{"ara"});
  EXPECT_EQ(service_.ownedHandles().size(), 2u) << "the removed pack's handle is closed";
}

TEST_F(StudyServiceTest, FailedOpenReleasesItsHandlesAndTheNextCallRetries) {
  // Two files with different names but the same translation id, which makes the open fail after
  // databases have already been opened.
  writeBiblePack(pack("alpha"), "dup");
  writeBiblePack(pack("beta"), "dup");

  // The second round shows that a failed open is not remembered: it starts again, meets the same
  // error and again leaves no handle behind.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      createNote(*service_.open(), noteOn(16, "Amor"));
      ADD_FAILURE() << "the duplicate translation must fail the open";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Tradução duplicada: dup");
    }
    EXPECT_TRUE(service_.ownedHandles().empty());
  }
  // Two attempts, each with two packs and the user database: handles 1 to 6, all released.
  for (host::Handle h = 1; h <= 6; ++h) EXPECT_TRUE(closed(h)) << h;

  // With beta gone, alpha is the sole holder of "dup", and the same service object recovers
  // without being rebuilt.
  service_.removePack("beta");
  EXPECT_NO_THROW(createNote(*service_.open(), noteOn(16, "Amor")));
  EXPECT_EQ(service_.open()->bible->listTranslations().size(), 1u);
}

TEST_F(StudyServiceTest, ResourceReadersFollowPackListOrderFirstOfEachIdWinning) {
  writeBiblePack(pack("ara"), "ara");
  // list_packs orders by file name; these names fix the pack-list order.
  writeResourcePack(pack("d1"), "devotional", "zeta", "Zeta");
  // The repeated ids carry different names, "(primeiro)" and "(segundo)", because the id alone
  // could not tell which of the two packs was kept.
  writeResourcePack(pack("d2"), "devotional", "spurgeon", "Spurgeon (primeiro)");
  writeResourcePack(pack("d3"), "devotional", "alfa", "Alfa");
  writeResourcePack(pack("d4"), "devotional", "checkbook", "Checkbook");
  writeResourcePack(pack("d5"), "devotional", "spurgeon", "Spurgeon (segundo)");
  writeResourcePack(pack("d6"), "devotional", "dailylight", "Daily Light");
  writeResourcePack(pack("h1"), "hymnal", "cantor", "Cantor (primeiro)");
  writeResourcePack(pack("h2"), "hymnal", "harpa", "Harpa");
  writeResourcePack(pack("h3"), "hymnal", "cantor", "Cantor (segundo)");
  writeResourcePack(pack("l1"), "lexicon", "lexico-b", "Léxico B");
  writeResourcePack(pack("l2"), "lexicon", "lexico-a", "Léxico A");
  writeResourcePack(pack("livro"), "book", "cartas", "Cartas");

  const auto data = service_.open();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->lexicon, nullptr);
  // The pack l1 holds lexico-b, so sorting by id would have picked lexico-a instead.
  EXPECT_EQ(data->lexicon->info().id, "lexico-b") << "the first lexicon in pack-list order";

  std::vector<std::string> devotionals;
  for (const auto& d : data->devotionals) devotionals.push_back(d->id());
  // Devotionals do not follow the pack list, which would begin with zeta from d1. Spurgeon,
  // dailylight and checkbook lead in that order, and the rest follow alphabetically, so alfa comes
  // before zeta.
  EXPECT_EQ(devotionals,
            (std::vector<std::string>{"spurgeon", "dailylight", "checkbook", "alfa", "zeta"}));
  EXPECT_EQ(data->devotionals.front()->name(), "Spurgeon (primeiro)");

  ASSERT_EQ(data->hymnals.size(), 2u);
  EXPECT_EQ(data->hymnals[0]->info().name, "Cantor (primeiro)");
  EXPECT_EQ(data->hymnals[1]->id(), "harpa");
  ASSERT_EQ(data->ebooks.size(), 1u);
  // One Bible, six devotionals, three hymnals, two lexicons and one book make 13 packs, and the
  // user database is the 14th. The packs that lost to an earlier id are included.
  EXPECT_EQ(service_.ownedHandles().size(), 14u) << "every pack stays owned until closed";
}

// One translation asked for: its pack alone is opened when it holds it; a version that is not a
// pack, or a pack named like it holding another translation, opens every pack as before.
TEST_F(StudyServiceTest, OneTranslationOpensOnlyItsPackWhenThatPackHoldsIt) {
  writeBiblePack(pack("ara"), "ara");
  writeBiblePack(pack("kjv"), "kjv", "en");
  writeBiblePack(pack("misnamed"), "nvi");
  writeResourcePack(pack("hinos"), "hymnal", "hinos", "Hinos");
  const std::vector<std::string> all = {"ara", "kjv", "nvi"};
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"kjv", {"kjv"}},
      {"nvi", all},       // no pack of that name
      {"misnamed", all},  // the pack of that name holds nvi
      {"hinos", all},     // not a Bible
  };
  for (const auto& [only, translations] : cases) {
    // A new service for each case, on the shared registry; ownedHandles() counts what this service
    // opened and not what earlier cases did.
    StudyService narrow{databases_, {.onlyTranslation = only}};
    const auto data = narrow.open();
    std::vector<std::string> ids;
    for (const auto& t : data->bible->listTranslations()) ids.push_back(t.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, translations) << only;
    // The narrow open holds one pack and the user database, 2 handles. The full one holds three
    // Bibles, the hymnal and the user database, 5 handles.
    EXPECT_EQ(narrow.ownedHandles().size(), translations.size() == 1 ? 2u : 5u) << only;
    EXPECT_NE(data->notes, nullptr) << "the user database opens too";
    EXPECT_EQ(data->hymnals.size(), translations.size() == 1 ? 0u : 1u) << only;
  }
}

TEST_F(StudyServiceTest, InstalledPacksUseTheInterfaceFieldNames) {
  writeBiblePack(pack("ara"), "ara");
  // Takes the registry alone, so packs can be listed without the service having opened them.
  const json installed = installedPacks(databases_);
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0]["id"], "ara");
  EXPECT_EQ(installed[0]["sizeBytes"], fs::file_size(pack("ara")));
  EXPECT_EQ(installed[0]["bundled"], false);
}

TEST_F(StudyServiceTest, DownloadFetchesWhileOpenThenClosesAndInstalls) {
  // The pack is built outside the data directory, so that novo can get into the packs folder by
  // download alone.
  testing::TempDir elsewhere;
  writeBiblePack(elsewhere / "novo.db", "novo", "en");
  const std::string bytes = [&] {
    std::ifstream in(elsewhere / "novo.db", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  testing::PackServer server;
  server.serve("v1/packs/novo.db", bytes);
  // The address has a path of its own and surplus slashes at the end, both of which the download
  // must cope with to reach v1/packs/novo.db.
  const std::string base = server.url("/files") + "//";

  writeBiblePack(pack("ara"), "ara");
  ASSERT_NE(service_.open(), nullptr);
  const auto handles = service_.ownedHandles();

  // A digest that does not match: the host's error, and the open data stays as it was.
  const json bad = {{"id", "novo"}, {"sha256", std::string(64, '0')}};
  EXPECT_ANY_THROW(host::fetch_catalogue_pack(bad, base));
  EXPECT_EQ(service_.ownedHandles(), handles);
  EXPECT_FALSE(fs::exists(pack("novo")));

  // Installing takes two steps: the fetch runs with the databases open, so reading can go on
  // during a slow download, and installPack then closes them to put the file in place.
  host::fetch_catalogue_pack({{"id", "novo"}, {"sha256", testing::sha256_of(bytes)}}, base);
  EXPECT_EQ(service_.ownedHandles(), handles) << "fetching leaves the databases open";
  service_.installPack("novo");
  EXPECT_TRUE(service_.ownedHandles().empty()) << "installing closed every database";
  for (host::Handle h : handles) EXPECT_TRUE(closed(h));
  EXPECT_TRUE(service_.open()->bible->has("novo")) << "the next call sees the new pack";
}

TEST_F(StudyServiceTest, CatalogueEntryWithoutIdOrDigestIsRefusedBeforeAnyDownload) {
  // No server is started here. An entry without an id, one without a digest and one that is not an
  // object must be refused on their own content, with invalid_argument and not a connection error.
  EXPECT_THROW(host::fetch_catalogue_pack(json{{"sha256", "00"}}, "http://127.0.0.1:1"),
               std::invalid_argument);
  EXPECT_THROW(host::fetch_catalogue_pack(json{{"id", "x"}}, "http://127.0.0.1:1"),
               std::invalid_argument);
  EXPECT_THROW(host::fetch_catalogue_pack(json("x"), "http://127.0.0.1:1"), std::invalid_argument);
}

TEST(PackDownloadUrl, TrimsTrailingSlashesAndEncodesTheId) {
  // The last id shows why encoding matters: a raw "/" would add a path segment and a raw "?" would
  // begin a query. "ç" is two bytes in UTF-8 and becomes %C3%A7, while "_" and "-" stay as they
  // are.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"https://kalamo.app", "ara", "https://kalamo.app/v1/packs/ara.db"},
      {"https://kalamo.app///", "ara", "https://kalamo.app/v1/packs/ara.db"},
      {"https://kalamo.app/api/", "rv1909_es-x", "https://kalamo.app/api/v1/packs/rv1909_es-x.db"},
      {"https://kalamo.app", "a b/ç?", "https://kalamo.app/v1/packs/a%20b%2F%C3%A7%3F.db"},
  };
  for (const auto& [base, id, url] : cases) EXPECT_EQ(host::pack_download_url(base, id), url) << id;
}

}  // namespace
}  // namespace kalamo::data
