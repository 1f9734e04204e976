/*
 * Converts notes, revisions and search hits to JSON, and JSON to notes, create input and patches.
 * The readers of input and patches turn wrong types into ValidationError with a message for the
 * user, whereas the Note reader lets the JSON library's own exceptions through. Optional fields go
 * through field(), which makes an absent key and an explicit null look the same.
 */
#include "data/repos/note.h"

#include <cmath>

#include "data/validation_error.h"
#include "data/whole_number.h"
#include "text/reference.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

json optionalText(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Returns a reference, so the null for a missing key is static and outlives the call.
const json& field(const json& j, const char* name) {
  static const json kNull;
  const auto it = j.find(name);
  return it == j.end() ? kNull : *it;
}

// Text or absent; anything else is refused with `message` followed by the value.
std::optional<std::string> optionalString(const json& v, const char* message) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw ValidationError(message + v.dump());
  return v.get<std::string>();
}

// Null means the patch leaves the verse alone; the range itself is checked later, in
// NotesRepo::update.
std::optional<std::int64_t> optionalVerse(const json& v) {
  if (v.is_null()) return std::nullopt;
  if (auto n = wholeNumber(v)) return n;
  throw ValidationError("Versículo inválido: " + v.dump());
}

}  // namespace

void to_json(json& j, const Note& n) {
  j = json{{"id", n.id},
           {"book", n.book},
           {"chapter", n.chapter},
           {"verseStart", n.verseStart},
           {"verseEnd", n.verseEnd},
           {"body", n.body},
           {"kind", n.kind},
           {"eventDate", optionalText(n.eventDate)},
           {"source", optionalText(n.source)},
           {"createdAt", n.createdAt},
           {"updatedAt", n.updatedAt}};
}

void to_json(json& j, const NoteRevision& r) {
  j = json{{"body", r.body},
           {"updatedAt", r.updatedAt},
           {"replacedAt", r.replacedAt},
           {"device", optionalText(r.device)}};
}

void from_json(const json& j, Note& n) {
  n.id = j.at("id").get<std::string>();
  n.book = j.at("book").get<std::int64_t>();
  n.chapter = j.at("chapter").get<std::int64_t>();
  n.verseStart = j.at("verseStart").get<std::int64_t>();
  n.verseEnd = j.at("verseEnd").get<std::int64_t>();
  n.body = j.at("body").get<std::string>();
  // The default covers only a missing key; a null kind makes value() throw.
  n.kind = j.value("kind", std::string(kNoteKind));
  n.eventDate = optionalString(field(j, "eventDate"), "Data do sermão inválida: ");
  n.source = optionalString(field(j, "source"), "Fonte do sermão inválida: ");
  n.createdAt = j.at("createdAt").get<std::int64_t>();
  n.updatedAt = j.at("updatedAt").get<std::int64_t>();
}

void from_json(const json& j, NoteInput& in) {
  if (!j.is_object()) throw ValidationError("Anotação inválida: " + j.dump());
  const json& kind = field(j, "kind");
  if (!kind.is_null() && !kind.is_string())
    throw ValidationError("Tipo de anotação inválido: " + kind.dump());
  // The message can be empty because a kind that is neither null nor text was refused just above.
  in.kind = optionalString(kind, "");
  if (in.kind && *in.kind != kNoteKind && *in.kind != kSermonHeard && *in.kind != kSermonPreached)
    throw ValidationError("Tipo de anotação inválido: " + *in.kind);

  // Whole-number checks in the order and with the messages of the verse-location check.
  const json& start = field(j, "verseStart");
  // A missing end borrows the start, so {verseStart: 3} is checked as 3 to 3.
  const json& end = field(j, "verseEnd").is_null() ? start : field(j, "verseEnd");
  try {
    text::validateVerseLocation(field(j, "book"), field(j, "chapter"), start, end);
  } catch (const std::range_error& e) {
    throw ValidationError(e.what());
  }
  // Dereferencing without a test relies on the location check above having refused values that are
  // not whole numbers.
  in.book = *wholeNumber(field(j, "book"));
  in.chapter = *wholeNumber(field(j, "chapter"));
  in.verseStart = *wholeNumber(start);
  // The end stays absent here, not copied from the start; NotesRepo::create fills it in.
  in.verseEnd = field(j, "verseEnd").is_null() ? std::nullopt : wholeNumber(end);

  in.body = optionalString(field(j, "body"), "Texto da anotação inválido: ").value_or("");
  // A date that is not text is no date; sermon validation reports it.
  const json& date = field(j, "eventDate");
  in.eventDate = date.is_string() ? std::optional(date.get<std::string>()) : std::nullopt;
  in.source = optionalString(field(j, "source"), "Fonte do sermão inválida: ");
}

void from_json(const json& j, NotePatch& p) {
  if (!j.is_object()) throw ValidationError("Alteração de anotação inválida: " + j.dump());
  // An absent body stays nullopt, which update() reads as unchanged, while an empty text is a real
  // new value.
  p.body = optionalString(field(j, "body"), "Texto da anotação inválido: ");
  p.verseStart = optionalVerse(field(j, "verseStart"));
  p.verseEnd = optionalVerse(field(j, "verseEnd"));
}

void to_json(json& j, const NoteHit& hit) {
  // Has to come first, since it assigns the whole object and would wipe a snippet set before it.
  to_json(j, hit.note);
  j["snippet"] = hit.snippet;
}

}  // namespace kalamo::data
