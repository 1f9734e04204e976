/*
 * Enters the study methods in the dispatcher's table, mostly as a data function paired with its
 * argument readers, and calls the sibling groups for the rest. Pack methods go to the service
 * itself to install and remove. A download has two steps: a worker fetches the file and reports
 * progress, then returns a task that installs the pack on the study thread, records it for the
 * account and replies.
 */
#include "api/methods/study_methods.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "api/methods/commentary_methods.h"
#include "api/methods/home_methods.h"
#include "api/methods/links_methods.h"
#include "api/methods/passage_methods.h"
#include "api/methods/registrar.h"
#include "api/methods/sword_methods.h"
#include "api/methods/sync_methods.h"
#include "data/services/ask.h"
#include "data/services/attachments.h"
#include "data/services/books.h"
#include "data/services/hymnals.h"
#include "data/services/marks.h"
#include "data/services/notes.h"
#include "data/services/packs.h"
#include "data/services/plans.h"
#include "data/services/prefs.h"
#include "data/services/reminder.h"
#include "host/pack_download.h"

namespace kalamo::api {

namespace {

// A positive whole number of rows, or none.
std::optional<std::int64_t> rowLimit(const ArgReader& a, std::size_t i) {
  if (!a.given(i)) return std::nullopt;
  // Zero and negative numbers are refused, not read as "no limit"; 1 is the smallest limit.
  const std::int64_t limit = a.integer(i);
  if (limit < 1)
    throw ArgumentError("O limite de " + a.method() + " deve ser um número inteiro positivo.");
  return limit;
}

// The notes page's filters and place, or the whole list when not given.
data::NotesQuery notesQuery(const ArgReader& a, std::size_t i) {
  if (!a.given(i)) return {};
  return a.object(i).get<data::NotesQuery>();
}

// A free function can serve as a reader: the Registrar calls it with the reader and the argument's
// index, just as it calls a member of ArgReader.
data::TextMarkRange textMarkRange(const ArgReader& a, std::size_t i) {
  return data::textMarkRange(a.object(i));
}

// In each entry the readers stand in the order of the function's parameters after the study data.
// They run in that order too, so updateNote refuses a bad id before it looks at the patch.
void addNoteMethods(Registrar& def) {
  def("createNote", data::createNote, &A::record<data::NoteInput>);
  def("updateNote", data::updateNote, &A::text, &A::record<data::NotePatch>);
  def("deleteNote", data::deleteNote, &A::text);
  def("listNotes", data::listNotes, rowLimit, notesQuery);
  def("getNoteRevisions", data::getNoteRevisions, &A::text);
}

void addMarkMethods(Registrar& def) {
  def("setMark", data::setMark, &A::location, &A::text, &A::text);
  def("clearMark", data::clearMark, &A::location, &A::text);
  def("setTextMark", data::setTextMark, &A::record<data::TextMark>);
  def("clearTextMarks", data::clearTextMarks, textMarkRange);
  def("setInk", data::setInk, &A::record<data::InkStroke>);
  def("deleteInk", data::deleteInk, &A::text);
  def("clearInkVerse", data::clearInkVerse, &A::location);
}

void addAttachmentMethods(Registrar& def) {
  def("addAttachment", data::addAttachment, &A::record<data::AttachmentInput>);
  def("removeAttachment", data::removeAttachment, &A::text);
  def("getAttachments", data::getAttachments);
  def("getAttachmentSyncState", data::getAttachmentSyncState);
  // The second argument may be left out and then reads as false.
  def("markAttachmentUploaded", data::markAttachmentUploaded, &A::text, &A::optBoolean);
  def("getUnconfirmedAttachments", data::getUnconfirmedAttachments);
  def("purgeOrphanAttachments", data::purgeOrphanAttachments);
}

void addPreferenceMethods(Registrar& def) {
  def("markStorySeen", data::markStorySeen, &A::text, &A::text);
  def("saveLastRead", data::saveLastRead, &A::text, &A::optText);
  // The lambda turns the map into a JSON object by hand, so that nullable() can send a preference
  // without a value as null.
  def(
      "getPrefs",
      [](data::StudyData& d, const std::vector<std::string>& keys) {
        json out = json::object();
        for (const auto& [key, value] : data::getPrefs(d, keys)) out[key] = nullable(value);
        return out;
      },
      &A::texts);
  def("setPref", data::setPref, &A::text, &A::optText);
}

void addPlanMethods(Registrar& def) {
  def("getPlanProgress", data::getPlanProgress);
  def("reminderContent", data::reminderContent, &A::text);
  def("startPlan", data::startPlan, &A::text, &A::text);
  def("stopPlan", data::stopPlan, &A::text);
  def("catchUpPlan", data::catchUpPlan, &A::text, &A::text);
  def("setPlanDay", data::setPlanDay, &A::text, &A::integer, &A::boolean, &A::text);
  def("plans.overview", data::planOverview, &A::text);
  def("plans.day", data::planDay, &A::text, &A::integer, &A::text);
}

void addContentMethods(Registrar& def) {
  def("getHymnals", data::getHymnals);
  def("getHymnalIndex", data::getHymnalIndex, &A::optText);
  // Arguments are positional, so a call without the optional text still needs a null in its place:
  // [null, 12] passes no text and the number 12.
  def("getHymn", data::getHymn, &A::optText, &A::integer);
  def("searchHymns", data::searchHymns, &A::text, &A::optText);
  def("getEbooks", data::getEbooks);
  def("getEbookIndex", data::getEbookIndex, &A::text);
  def("getEbookSection", data::getEbookSection, &A::text, &A::integer);
  def("searchEbooks", data::searchEbooks, &A::text, &A::optText);
}

// `kalamo:pack-progress` {id, received, total} while a pack arrives, at most every 100 ms and
// once at the end, so that the page's progress bar never floods the event channel.
host::DownloadProgress progressEvents(EventBus& events, std::string id) {
  using Clock = std::chrono::steady_clock;
  // Held by pointer so that copies of the callback share one time, and so that the lambda, which
  // is not mutable, can still change it.
  auto last = std::make_shared<Clock::time_point>();
  return [&events, id = std::move(id), last](std::uint64_t received,
                                             std::optional<std::uint64_t> total) {
    const auto now = Clock::now();
    const bool done = total && received >= *total;
    // A dropped report leaves `last` alone, so the interval runs from the last report sent. With a
    // total of 1000, a report of 400 coming 30 ms after the previous event is dropped, but one of
    // 1000 goes out regardless.
    if (!done && now - *last < std::chrono::milliseconds(100)) return;
    *last = now;
    events.emit("kalamo:pack-progress",
                {{"id", id}, {"received", received}, {"total", total ? json(*total) : json()}});
  };
}

// The account's pack list after this device installed or removed `id`. The pack change itself
// has happened: a failure here (the data not opening) leaves the list to catch up the next time
// the page asks for it (packs.forAccount).
void recordAccountPack(data::StudyService& service, const std::string& id, bool installed) {
  // An exception let out here would turn an installation or removal that has already happened into
  // a failed call.
  try {
    data::recordPack(*service.open(), id, installed);
  } catch (const std::exception&) {
  }
}

void addPackMethods(Registrar& def, StudyWorkers& workers, EventBus& events) {
  // The lambdas below capture the service, the workers and the event bus by reference, so these
  // must outlive the method table and any work still running. The Registrar itself is not
  // captured.
  data::StudyService& service = def.service();
  def.plain("packs.installed",
            [&service](const ArgReader&) { return data::installedPacks(service.databases()); });
  def.plain("packs.remove", [&service](const ArgReader& a) {
    const std::string id = a.text(0);
    // Removal comes first: if it throws, the account's list is not touched.
    service.removePack(id);
    recordAccountPack(service, id, false);
    return json(nullptr);
  });
  def.plain("packs.forAccount", [&service](const ArgReader&) {
    const json installed = data::installedPacks(service.databases());
    return data::accountPacks(*service.open(), installed);
  });
  // The file is fetched and verified on a worker while reading goes on; only then are the
  // databases closed and the pack installed, on the study thread.
  def.async("packs.download", [&service, &workers, &events](const ArgReader& a, ReplyFn reply) {
    // Copied out of the arguments, because the reader only refers to them and the work goes on
    // after this call returns.
    json entry = a.object(0);
    std::string serverBase = a.text(1);
    // This id only labels the progress events, so an entry without a text id gives an empty label
    // here and no error.
    std::string id = entry.is_object() && entry.contains("id") && entry["id"].is_string()
                         ? entry["id"].get<std::string>()
                         : std::string();
    workers.run([&service, entry = std::move(entry), serverBase = std::move(serverBase), reply,
                 progress = progressEvents(events, std::move(id))]() -> StudyWorkers::Task {
      try {
        host::fetch_catalogue_pack(entry, serverBase, progress);
      } catch (const std::exception& e) {
        // The failure is the call's one reply, and the null task leaves nothing to install, so the
        // open databases are not disturbed.
        reply(Reply::failure(e.what()));
        return nullptr;
      }
      // Read from the entry again, because the first id was moved into the progress callback.
      return [&service, id = entry["id"].get<std::string>(), reply] {
        try {
          // The order matters: if installPack throws, the pack is neither recorded nor reported as
          // a success.
          service.installPack(id);
          recordAccountPack(service, id, true);
          reply(Reply::success(nullptr));
        } catch (const std::exception& e) {
          reply(Reply::failure(e.what()));
        }
      };
    });
  });
}

}  // namespace

void addStudyMethods(Registrar& def, StudyWorkers& workers, EventBus& events) {
  addNoteMethods(def);
  addMarkMethods(def);
  addAttachmentMethods(def);
  addPreferenceMethods(def);
  addPlanMethods(def);
  addContentMethods(def);
  addCommentaryMethods(def);
  addSyncMethods(def);
  addPassageMethods(def);
  addLinksMethods(def);
  addHomeMethods(def);
  def.plain("generateSummary",
            [](const ArgReader& a) -> json { data::generateSummary(a.at(0), a.optText(1)); });
  addPackMethods(def, workers, events);
  addSwordMethods(def, workers, events);
}

}  // namespace kalamo::api
