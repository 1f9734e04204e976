/*
 * Enters the study service's methods in the table, group by group. Each handler reads its
 * arguments through ArgReader, calls the service and turns the result into JSON, with null where
 * the service returns nothing. Downloading a pack is the exception: it is added to the table as an
 * asynchronous method, fetches on a worker and hands a second step back for the installation.
 */
#include "api/study_methods.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "api/passage_methods.h"
#include "api/links_methods.h"
#include "api/home_methods.h"
#include "api/study_registrar.h"
#include "api/sync_methods.h"
#include "data/repos/record_json.h"
#include "data/validation_error.h"

namespace kalamo::api {

namespace {

using nlohmann::json;

// {book, chapter, verse, translationId, start, end, style?}; fields of the wrong kind get the
// text-mark store's own messages.
data::TextMarkRange textMarkRange(const json& r) {
  namespace rj = data::record_json;
  // Fields are checked in order of location, translation, offsets and style, so the first bad one
  // decides the message.
  data::TextMarkRange range;
  data::readVerseLocation(r, range.at.book, range.at.chapter, range.at.verse);
  range.translationId = rj::textOr(rj::field(r, "translationId"));
  if (range.translationId.empty()) throw data::ValidationError("Informe a tradução da marca");
  const json& start = rj::field(r, "start");
  const json& end = rj::field(r, "end");
  const auto from = rj::wholeNumber(start), to = rj::wholeNumber(end);
  // One bad offset refuses the pair, and the message shows both values. Their order is not
  // compared here.
  if (!from || !to)
    throw data::ValidationError("Posição inválida: " + rj::display(start) + "–" + rj::display(end));
  range.start = *from;
  range.end = *to;
  const json& style = rj::field(r, "style");
  // A null style leaves range.style as constructed; other values must be text, and which names are
  // valid is not checked here.
  if (!style.is_null()) {
    if (!style.is_string())
      throw data::ValidationError("Tipo de marca inválido: " + rj::display(style));
    range.style = style.get<std::string>();
  }
  return range;
}

void addNoteMethods(Registrar& def) {
  def("createNote", [](S& s, A a) { return json(s.createNote(a.record<data::NoteInput>(0))); });
  // C++ does not fix the order in which the two arguments are read, so when both are malformed the
  // message may name either one.
  def("updateNote",
      [](S& s, A a) { return json(s.updateNote(a.text(0), a.record<data::NotePatch>(1))); });
  def("deleteNote", [](S& s, A a) { return json(s.deleteNote(a.text(0))); });
}

void addMarkMethods(Registrar& def) {
  def("setMark", [](S& s, A a) {
    s.setMark(a.location(0), a.text(1), a.text(2));
    return json(nullptr);
  });
  def("clearMark", [](S& s, A a) {
    s.clearMark(a.location(0), a.text(1));
    return json(nullptr);
  });
  def("setTextMark", [](S& s, A a) {
    s.setTextMark(a.record<data::TextMark>(0));
    return json(nullptr);
  });
  // Read by textMarkRange rather than record<T>, so a bad field gets its specific message instead
  // of the general one that record<T> gives for a JSON error.
  def("clearTextMarks", [](S& s, A a) {
    s.clearTextMarks(textMarkRange(a.object(0)));
    return json(nullptr);
  });
  def("setInk", [](S& s, A a) { return json(s.setInk(a.record<data::InkStroke>(0))); });
  def("deleteInk", [](S& s, A a) { return json(s.deleteInk(a.text(0))); });
  def("clearInkVerse", [](S& s, A a) { return json(s.clearInkVerse(a.location(0))); });
}

void addAttachmentMethods(Registrar& def) {
  def("addAttachment",
      [](S& s, A a) { return json(s.addAttachment(a.record<data::AttachmentInput>(0))); });
  def("removeAttachment", [](S& s, A a) { return json(s.removeAttachment(a.text(0))); });
  def("getAttachments", [](S& s, A) { return list(s.getAttachments()); });
  def("getAttachmentSyncState", [](S& s, A) { return json(s.getAttachmentSyncState()); });
  def("markAttachmentUploaded", [](S& s, A a) {
    // The flag may be omitted or null, which means false; another kind of value, such as 1, is
    // refused.
    s.markAttachmentUploaded(a.text(0), a.optBoolean(1, false));
    return json(nullptr);
  });
  def("getUnconfirmedAttachments", [](S& s, A) {
    json out = json::array();
    for (const data::Attachment& record : s.getUnconfirmedAttachments()) {
      json item = record;
      // Set after the conversion, so every item carries the key as null whatever the record's own
      // JSON had.
      item["deletedAt"] = nullptr;
      out.push_back(std::move(item));
    }
    return out;
  });
  def("purgeOrphanAttachments", [](S& s, A) { return json(s.purgeOrphanAttachments()); });
}

void addPreferenceMethods(Registrar& def) {
  def("markStorySeen", [](S& s, A a) { return json(s.markStorySeen(a.text(0), a.text(1))); });
  def("saveLastRead", [](S& s, A a) {
    s.saveLastRead(a.text(0), a.optText(1));
    return json(nullptr);
  });
  def("getPrefs", [](S& s, A a) {
    // Starts as an object so that an empty result is {} and not null; a preference without a value
    // appears as null.
    json out = json::object();
    for (const auto& [key, value] : s.getPrefs(a.texts(0))) out[key] = nullable(value);
    return out;
  });
  def("setPref", [](S& s, A a) {
    // An omitted or null value reaches the service as no value, distinct from an empty string.
    s.setPref(a.text(0), a.optText(1));
    return json(nullptr);
  });
}

void addPlanMethods(Registrar& def) {
  def("getPlanProgress", [](S& s, A) { return list(s.getPlanProgress()); });
  def("startPlan", [](S& s, A a) {
    s.startPlan(a.text(0), a.text(1));
    return json(nullptr);
  });
  def("stopPlan", [](S& s, A a) {
    s.stopPlan(a.text(0));
    return json(nullptr);
  });
  def("setPlanDay", [](S& s, A a) {
    // The day must be whole: ArgReader::integer takes 2.0 as 2 and refuses 2.5.
    s.setPlanDay(a.text(0), a.integer(1), a.boolean(2), a.text(3));
    return json(nullptr);
  });
}

void addPackMethods(MethodTable& table, Registrar& def, S& service, StudyWorkers& workers) {
  def("packs.installed", [](S& s, A) { return s.installedPacks(); });
  def("packs.remove", [](S& s, A a) {
    s.removePack(a.text(0));
    return json(nullptr);
  });
  // The file is fetched and verified on a worker while reading goes on; only then are the
  // databases closed and the pack installed, on the study thread.
  table.addAsync("packs.download", [&service, &workers](const json& args, ReplyFn reply) {
    // ArgReader only refers to args, so the entry and address are copied out before the job
    // starts. A malformed argument throws here, before any worker runs.
    const ArgReader a(args, "packs.download");
    json entry = a.object(0);
    std::string serverBase = a.text(1);
    workers.run([&service, entry = std::move(entry), serverBase = std::move(serverBase),
                 reply]() -> StudyWorkers::Task {
      try {
        // A static call, so the worker does not touch the service object that the study thread is
        // using.
        data::StudyService::fetchPack(entry, serverBase);
      } catch (const std::exception& e) {
        reply(Reply::failure(e.what()));
        // The failure has been reported, and a null task means nothing is posted to the study
        // thread.
        return nullptr;
      }
      // Runs later through StudyWorkers' post, when the job's captures may be gone, so it takes
      // its own copies of the id and reply. If the workers have been stopped, it is dropped and
      // the pack is not installed.
      return [&service, id = entry["id"].get<std::string>(), reply] {
        // StudyThread::loop catches nothing, so an exception must become a reply here rather than
        // leave the task.
        try {
          service.installPack(id);
          reply(Reply::success(nullptr));
        } catch (const std::exception& e) {
          reply(Reply::failure(e.what()));
        }
      };
    });
  });
}

// These pass the service's JSON through unchanged. An omitted hymnal or book filter arrives as no
// value, leaving the choice to the service.
void addContentMethods(Registrar& def) {
  def("getHymnals", [](S& s, A) { return s.getHymnals(); });
  def("getHymnalIndex", [](S& s, A a) { return s.getHymnalIndex(a.optText(0)); });
  def("getHymn", [](S& s, A a) { return s.getHymn(a.optText(0), a.integer(1)); });
  def("searchHymns", [](S& s, A a) { return s.searchHymns(a.text(0), a.optText(1)); });
  def("getEbooks", [](S& s, A) { return s.getEbooks(); });
  def("getEbookIndex", [](S& s, A a) { return s.getEbookIndex(a.text(0)); });
  def("getEbookSection", [](S& s, A a) { return s.getEbookSection(a.text(0), a.integer(1)); });
  def("searchEbooks", [](S& s, A a) { return s.searchEbooks(a.text(0), a.optText(1)); });
}

}  // namespace

void addStudyMethods(MethodTable& table, data::StudyService& service, StudyWorkers& workers) {
  // May be a local: the table's entries hold their own copy of each name and function and a
  // reference to the service, which must outlive them.
  Registrar def(table, service);
  addNoteMethods(def);
  addMarkMethods(def);
  addAttachmentMethods(def);
  addPreferenceMethods(def);
  addPlanMethods(def);
  addContentMethods(def);
  addSyncMethods(def);
  addPassageMethods(def);
  addLinksMethods(def);
  addHomeMethods(def);
  def("generateSummary", [](S& s, A a) -> json { s.generateSummary(a.at(0), a.optText(1)); });
  addPackMethods(table, def, service, workers);
}

}  // namespace kalamo::api
