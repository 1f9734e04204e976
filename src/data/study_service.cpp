#include "data/study_service.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

#include "data/db/migration_runner.h"
#include "data/packs/bible_library.h"
#include "data/packs/commentary_pack.h"
#include "data/packs/detect_pack.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/ebook_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/lexicon_pack.h"
#include "data/packs/topics_pack.h"
#include "data/repos/attachments_repo.h"
#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/plans_repo.h"
#include "data/repos/settings_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/sync/sync_repo.h"
#include "data/sync/sync_stamps.h"
#include "host/commands.h"
#include "host/data_dir.h"
#include "host/pack_store.h"

namespace kalamo::data {

using nlohmann::json;

std::string noPacksMessage(const std::string& dataDir) {
  // The packs folder is joined with the platform's own separator (a backslash on Windows), so
  // the path shown is one the user can really open.
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  return "Nenhuma Bíblia instalada no app. Copie os pacotes (.db) para a pasta " + dataDir +
         separator + "packs e reabra.";
}

// One open: its outcome once known (null data: the empty state) and every handle it opened.
struct StudyService::OpenState {
  std::promise<std::shared_ptr<StudyData>> promise;
  // The data directory this open read its packs from, and its pack folders as they were then.
  std::filesystem::path dataDir = host::resolve_data_dir();
  std::string packsStamp = host::packs_stamp(dataDir);
  std::shared_future<std::shared_ptr<StudyData>> outcome = promise.get_future().share();
  std::thread::id opener = std::this_thread::get_id();

  std::mutex clientsMutex;
  std::vector<std::shared_ptr<DatabaseClient>> clients;

  bool settled() const {
    return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
};

namespace {

// A repository or reader that keeps the client it works on alive as long as it lives itself:
// the opened data may be held a little longer than the open state that made it.
template <class T, class... Args>
std::shared_ptr<T> over(const std::shared_ptr<DatabaseClient>& client, Args&&... args) {
  return std::shared_ptr<T>(new T(*client, std::forward<Args>(args)...),
                            [client](T* p) { delete p; });
}

// Devotionals listed first on the home screen, in this order; the rest follow by id.
constexpr std::array<std::string_view, 3> kFirstDevotionals = {"spurgeon", "dailylight",
                                                               "checkbook"};

std::size_t devotionalRank(const std::string& id) {
  const auto* it = std::find(kFirstDevotionals.begin(), kFirstDevotionals.end(), id);
  return static_cast<std::size_t>(it - kFirstDevotionals.begin());
}

// The resource readers of the opened data, from the resource packs in pack-list order: the
// first lexicon; for the other kinds the first pack of each resource id.
struct ResourceReaders {
  std::set<std::pair<std::string, std::string>> seen;  // (kind, id)

  bool firstOf(const ResourceInfo& info) { return seen.emplace(info.kind, info.id).second; }

  void add(StudyData& data, const std::shared_ptr<DatabaseClient>& db, const ResourceInfo& info) {
    if (info.kind == "lexicon") {
      if (!data.lexicon) data.lexicon = std::make_shared<LexiconPack>(db, info);
    } else if (!firstOf(info)) {
      return;
    } else if (info.kind == "devotional") {
      data.devotionals.push_back(std::make_shared<DevotionalPack>(db, info));
    } else if (info.kind == "hymnal") {
      data.hymnals.push_back(std::make_shared<HymnalPack>(db, info));
    } else if (info.kind == "book") {
      data.ebooks.push_back(std::make_shared<EbookPack>(db, info));
    } else if (info.kind == "commentary") {
      data.commentaries.push_back(std::make_shared<CommentaryPack>(db, info));
    } else if (info.kind == "topics") {
      data.topics.push_back(std::make_shared<TopicsPack>(db, info));
    }
  }

  static void orderDevotionals(StudyData& data) {
    std::stable_sort(data.devotionals.begin(), data.devotionals.end(),
                     [](const auto& a, const auto& b) {
                       const std::size_t ra = devotionalRank(a->id());
                       const std::size_t rb = devotionalRank(b->id());
                       if (ra != rb) return ra < rb;
                       return ra == kFirstDevotionals.size() && a->id() < b->id();
                     });
  }
};

}  // namespace

StudyService::StudyService(host::Databases& databases, StudyServiceOptions options)
    : databases_(databases), options_(std::move(options)) {}

StudyService::~StudyService() {
  try {
    closeAll();
  } catch (...) {
    // Only an open running on this very thread could refuse; the registry closes the rest.
  }
}

// ---- Open state ------------------------------------------------------------------------------

std::shared_ptr<StudyData> StudyService::open() {
  std::unique_lock lock(mutex_);
  if (auto state = current_) {
    lock.unlock();
    if (state->opener == std::this_thread::get_id() && !state->settled())
      throw std::logic_error("StudyService::open chamado de dentro da própria abertura");
    auto data = state->outcome.get();  // an open in progress is shared; its failure reaches us too
    // A pack added or removed by hand since: the next call reads the folders as they are now.
    if (state->packsStamp == host::packs_stamp(state->dataDir)) return data;
    lock.lock();
    if (current_ == state) current_.reset();
    lock.unlock();
    release(*state);
    return open();
  }
  auto state = std::make_shared<OpenState>();
  current_ = state;
  lock.unlock();

  try {
    std::shared_ptr<StudyData> data = build(*state);
    state->promise.set_value(data);
    return data;
  } catch (...) {
    {
      std::lock_guard relock(mutex_);
      if (current_ == state) current_.reset();
    }
    release(*state);
    state->promise.set_exception(std::current_exception());
    throw;
  }
}

std::shared_ptr<StudyData> StudyService::require() {
  std::shared_ptr<StudyData> data = open();
  data->needPacks();
  return data;
}

void StudyService::closeAll() {
  std::shared_ptr<OpenState> state;
  {
    std::lock_guard lock(mutex_);
    state = std::move(current_);
    current_.reset();
  }
  if (!state) return;
  if (state->opener == std::this_thread::get_id() && !state->settled())
    throw std::logic_error("StudyService::closeAll chamado de dentro da própria abertura");
  state->outcome.wait();  // a failed open released its handles itself
  release(*state);
}

std::vector<host::Handle> StudyService::ownedHandles() const {
  std::shared_ptr<OpenState> state;
  {
    std::lock_guard lock(mutex_);
    state = current_;
  }
  std::vector<host::Handle> handles;
  if (!state) return handles;
  std::lock_guard lock(state->clientsMutex);
  for (const auto& client : state->clients) handles.push_back(client->handle());
  return handles;
}

std::string StudyService::noPacksMessage() {
  return data::noPacksMessage(host::commands::data_dir_path(databases_, json::object()));
}

std::shared_ptr<DatabaseClient> StudyService::adopt(OpenState& state, host::Handle handle,
                                                    Begin begin) {
  auto client = std::make_shared<DatabaseClient>(databases_, handle, begin);
  std::lock_guard lock(state.clientsMutex);
  state.clients.push_back(client);
  return client;
}

void StudyService::release(OpenState& state) {
  std::vector<std::shared_ptr<DatabaseClient>> clients;
  {
    std::lock_guard lock(state.clientsMutex);
    clients.swap(state.clients);
  }
  for (const auto& client : clients) client->close();  // close() never fails
}

std::shared_ptr<StudyData> StudyService::build(OpenState& state, bool narrow) {
  json packs = host::commands::list_packs(databases_, json::object());
  const std::optional<std::string>& only = options_.onlyTranslation;
  narrow = narrow && only && std::any_of(packs.begin(), packs.end(), [&](const json& pack) {
             return pack.at("id") == *only;
           });
  if (narrow) packs = json::array({{{"id", *only}}});

  std::vector<std::shared_ptr<DatabaseClient>> packClients;
  for (const json& pack : packs)
    packClients.push_back(
        adopt(state, host::commands::open_pack(databases_, {{"id", pack.at("id")}})));
  // Its transactions all write: see DatabaseClient::openUser.
  const auto user =
      adopt(state, host::commands::open_user(databases_, json::object()), Begin::kImmediate);

  auto data = std::make_shared<StudyData>();
  // The empty state: no pack to read, but the user's own data (sync, preferences, plans,
  // attachments) is there, so a returning user can bring it in before installing a Bible.
  if (packs.empty()) data->noPacks = noPacksMessage();
  std::vector<std::shared_ptr<DatabaseClient>> bibles;
  ResourceReaders readers;
  for (const auto& client : packClients) {
    const DetectedPack detected = detectPack(*client);
    if (detected.isBible())
      bibles.push_back(client);
    else if (detected.isResource())
      readers.add(*data, client, detected.resource);
  }
  ResourceReaders::orderDevotionals(*data);

  if (!packs.empty()) data->bible = BibleLibrary::open(bibles);
  // The pack named like the translation holds another one: read every pack after all.
  if (narrow && !data->bible->has(*only)) {
    release(state);
    return build(state, false);
  }
  runMigrations(*user);

  // The sync repository reads the wall clock (export time, the 24-hour refusal); every write of
  // user data is stamped by the hybrid clock (see sync_stamps.h).
  data->sync = over<SyncRepo>(user, options_.clock);
  const Clock stamps = hybridClock(*user, options_.clock);
  data->notes = over<NotesRepo>(user, stamps, options_.newId);
  data->marks = over<MarksRepo>(user, stamps);
  data->textMarks = over<TextMarksRepo>(user, stamps, options_.newId);
  data->ink = over<InkRepo>(user, stamps, options_.newId);
  data->settings = over<SettingsRepo>(user, stamps);
  data->plans = over<PlansRepo>(user, stamps);
  data->attachments = over<AttachmentsRepo>(user, stamps);
  return data;
}

// ---- Pack management -------------------------------------------------------------------------

void StudyService::installPack(const std::string& id) {
  closeAll();
  host::commands::install_pack(databases_, {{"id", id}});
}

void StudyService::removePack(const std::string& id) {
  closeAll();
  host::commands::remove_pack(databases_, {{"id", id}});
}

}  // namespace kalamo::data
