#pragma once
// The study service: the one facade the screens call. It opens the installed packs and the user
// database lazily, on the first call that needs them, builds the Bible library, the resource
// readers and the repositories over them (StudyData), and dispatches every method to the code
// that does the work. It also owns the moment when every database is closed, which installing or
// removing a pack requires; the next call then opens everything afresh.
//
// Open state: nothing, an open in progress, or its outcome (a StudyData, or the empty state when
// no pack is installed), plus every handle that open owns. Calls normally all run on the study
// thread, one after another; the state is nevertheless guarded, so a caller on another thread
// shares an open in progress and a close waits for it before it releases the handles.
//
// Failures the user can cause come back as result envelopes ({ok: false, code, message});
// validation failures of the repositories and host failures are raised with their message. In
// the empty state each method either answers its fallback or raises NoPacksError.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/ids.h"
#include "data/repos/attachment.h"
#include "data/repos/ink_stroke.h"
#include "data/repos/note.h"
#include "data/repos/settings_repo.h"
#include "data/repos/text_mark.h"
#include "data/study_data.h"
#include "host/databases.h"
#include "text/plans_status.h"

namespace kalamo::data {

// "Nenhuma Bíblia instalada no app. Copie os pacotes (.db) para a pasta {dataDir}\packs e reabra.",
// with the platform's separator before "packs".
std::string noPacksMessage(const std::string& dataDir);

// Raised in the empty state by the methods that need data; what() is the no-packs message.
class NoPacksError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kSummaryUnavailable =
    "O esboço por IA precisa de um servidor e ainda não funciona no app local.";
inline constexpr const char* kAskNothingFound =
    "Não achei passagens nem notas sobre isso. Tente outras palavras ou cite uma passagem.";
inline constexpr const char* kAskDesktopNotice =
    "No app de desktop a resposta por IA ainda não está disponível (ela roda no servidor). Estas "
    "são as passagens e notas encontradas.";

// Hooks for tests; the defaults are the system's.
struct StudyServiceOptions {
  Clock clock = systemClock();
  IdGenerator newId = uuidGenerator();
};

// A verse in standard coordinates, as the mark and ink methods name it.
struct VerseLocation {
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
};

// What clearTextMarks removes: the live marks of one verse and translation overlapping
// [start, end), only of `style` when given.
struct TextMarkRange {
  VerseLocation at;
  std::string translationId;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::string> style;
};

class StudyService {
 public:
  // The registry must outlive the service.
  explicit StudyService(host::Databases& databases, StudyServiceOptions options = {});
  // Closes every handle the service still owns.
  ~StudyService();
  StudyService(const StudyService&) = delete;
  StudyService& operator=(const StudyService&) = delete;

  // ---- Open state
  // The opened data, opening it first when needed; null in the empty state. An open that fails
  // raises its error, releases its handles and leaves the state cleared for the next call.
  std::shared_ptr<StudyData> open();
  // The opened data; raises NoPacksError in the empty state.
  std::shared_ptr<StudyData> require();
  // Detaches the open state at once (the next call opens afresh), waits for an open still in
  // progress (its failure is ignored), then closes every handle the detached state owned.
  void closeAll();
  // The handles the current open state owns, in the order they were opened (for diagnostics
  // and tests).
  std::vector<host::Handle> ownedHandles() const;
  // The no-packs message for this data directory.
  std::string noPacksMessage();

  // ---- Hymnals and books (envelopes; `not-found` for what is not installed, `no-data` in the
  // empty state; the listings and searches answer an empty success there)
  nlohmann::json getHymnals();
  nlohmann::json getHymnalIndex(const std::optional<std::string>& hymnalId);
  nlohmann::json getHymn(const std::optional<std::string>& hymnalId, std::int64_t seq);
  nlohmann::json searchHymns(const std::string& query, const std::optional<std::string>& hymnalId);
  nlohmann::json getEbooks();
  nlohmann::json getEbookIndex(const std::string& ebookId);
  nlohmann::json getEbookSection(const std::string& ebookId, std::int64_t seq);
  nlohmann::json searchEbooks(const std::string& query, const std::optional<std::string>& ebookId);

  // ---- Notes
  Note createNote(const NoteInput& input);
  Note updateNote(const std::string& id, const NotePatch& patch);
  bool deleteNote(const std::string& id);

  // ---- Marks and ink
  void setMark(const VerseLocation& at, const std::string& style, const std::string& color);
  void clearMark(const VerseLocation& at, const std::string& style);
  void setTextMark(const TextMark& mark);
  void clearTextMarks(const TextMarkRange& range);
  InkStroke setInk(const InkStroke& stroke);
  bool deleteInk(const std::string& id);
  std::int64_t clearInkVerse(const VerseLocation& at);

  // ---- Attachments
  Attachment addAttachment(const AttachmentInput& input);
  bool removeAttachment(const std::string& id);
  std::vector<Attachment> getAttachments();
  AttachmentSyncState getAttachmentSyncState();
  void markAttachmentUploaded(const std::string& id, bool bump = false);
  std::vector<Attachment> getUnconfirmedAttachments();
  std::vector<std::string> purgeOrphanAttachments();

  // ---- Preferences
  std::vector<std::string> markStorySeen(const std::string& date, const std::string& storyId);
  void saveLastRead(const std::string& ref, const std::optional<std::string>& version);
  SettingsRepo::Values getPrefs(const std::vector<std::string>& keys);
  // Does nothing in the empty state.
  void setPref(const std::string& key, const std::optional<std::string>& value);

  // ---- Reading plans
  // An empty list in the empty state.
  std::vector<text::PlanProgress> getPlanProgress();
  void startPlan(const std::string& planId, const std::string& today);
  void stopPlan(const std::string& planId);
  void setPlanDay(const std::string& planId, std::int64_t day, bool read, const std::string& today);

  // ---- AI features of the browser build
  // Always raises kSummaryUnavailable: outlines are written by the server of the browser build.
  [[noreturn]] void generateSummary(const nlohmann::json& passage,
                                    const std::optional<std::string>& format);

  // ---- Pack management (needs no open data)
  // The installed packs: [{id, sizeBytes, bundled}].
  nlohmann::json installedPacks();
  // Fetches and verifies the pack of the catalogue entry ({id, sha256, ...}) into the packs
  // folder while the databases stay open. Touches no open state: safe on a worker thread.
  static void fetchPack(const nlohmann::json& entry, const std::string& serverBase);
  // Closes every database, then installs the fetched pack `id`.
  void installPack(const std::string& id);
  // fetchPack, then installPack, on the calling thread.
  void downloadPack(const nlohmann::json& entry, const std::string& serverBase);
  // Closes every database, then removes the pack.
  void removePack(const std::string& id);

 private:
  struct OpenState;

  // {ok: false, code: no-data, message: the no-packs message}
  nlohmann::json noData();
  std::shared_ptr<StudyData> build(OpenState& state);
  std::shared_ptr<DatabaseClient> adopt(OpenState& state, host::Handle handle,
                                        Begin begin = Begin::kDeferred);
  static void release(OpenState& state);

  host::Databases& databases_;
  StudyServiceOptions options_;
  mutable std::mutex mutex_;
  std::shared_ptr<OpenState> current_;
};

// The pack file address on the sync server: serverBase without trailing slashes, "/v1/packs/",
// the URL-encoded id and ".db".
std::string packDownloadUrl(const std::string& serverBase, const std::string& id);

}  // namespace kalamo::data
