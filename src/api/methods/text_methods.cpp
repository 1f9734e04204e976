#include "api/methods/text_methods.h"

#include <string>
#include <vector>

#include "api/methods/registrar.h"
#include "data/packs/version_descriptor.h"
#include "data/repos/text_mark.h"
#include "data/segment_marks.h"
#include "data/services/request_fields.h"
#include "text/normalize.h"
#include "text/note_links.h"
#include "text/passages.h"
#include "text/reference.h"
#include "text/snippet.h"
#include "text/verse_themes.h"

namespace kalamo::api {

void addTextMethods(Registrar& def) {
  def.plain("text.parseReference", [](const A& a) -> json {
    auto ref = text::parseReference(a.text(0));
    if (!ref) return nullptr;
    if (!ref->chapter) ref->chapter = 1;
    return {{"ref", *ref},
            {"title", text::formatReference(*ref)},
            {"verse", ref->verseStart ? json(*ref->verseStart) : json()}};
  });

  // Every passage the text names, where the reader opens each: {title (display form of the
  // passage as written: "Mateus 5–7"), ref (its first chapter when it spans several), verse (the
  // first verse, or null)}; empty when the text is not wholly passages.
  def.plain("text.parsePassages", [](const A& a) -> json {
    json out = json::array();
    for (const text::PassageSpan& span : text::parsePassages(a.text(0), {"pt"})) {
      text::PassageRef opening = text::openingReference(span);
      if (!opening.chapter) opening.chapter = 1;
      out.push_back({{"title", text::displayReference(text::formatPassage(span))},
                     {"ref", text::formatReference(opening)},
                     {"verse", span.verseStart ? json(*span.verseStart) : json()}});
    }
    return out;
  });

  // What each "[[X]]" of a note body means, for the page's reader of note bodies: the insides
  // in, one link (or null when it means nothing) per inside out, in order.
  def.plain("text.parseLinkTargets", [](const A& a) -> json {
    const std::string lang = a.given(1) ? a.text(1) : "pt";
    json out = json::array();
    for (const json& inside : a.list(0)) {
      const auto link = inside.is_string() ? text::parseLinkTarget(inside.get<std::string>(), lang)
                                           : std::nullopt;
      out.push_back(link ? json(*link) : json(nullptr));
    }
    return out;
  });

  def.plain("text.normalize", [](const A& a) -> json {
    json out = json::array();
    for (const json& item : a.list(0))
      out.push_back(item.is_string() ? text::normalizeText(item.get<std::string>())
                                     : std::string());
    return out;
  });

  // The Portuguese names of language codes ("en" -> "Inglês"), in the order given.
  def.plain("text.languageNames", [](const A& a) -> json {
    json out = json::array();
    for (const std::string& code : a.texts(0)) out.push_back(data::languageName(code));
    return out;
  });

  def.plain("text.verseThemes", [](const A&) -> json {
    json out = json::array();
    for (std::string_view theme : text::kThemeVocabulary) out.push_back(std::string(theme));
    return out;
  });

  def.plain("text.splitSnippets", [](const A& a) -> json {
    json out = json::array();
    for (const json& snippet : a.list(0)) {
      json segments = json::array();
      if (snippet.is_string())
        for (const text::SnippetSegment& s : text::splitSnippet(snippet.get<std::string>()))
          segments.push_back({{"text", s.text}, {"hit", s.hit}});
      out.push_back(std::move(segments));
    }
    return out;
  });

  def.plain("text.segmentByMarks", [](const A& a) -> json {
    json out = json::array();
    for (const json& item : a.list(0)) {
      if (!item.is_object() || !item.contains("text") || !item["text"].is_string())
        throw ArgumentError("Cada item de text.segmentByMarks precisa de um texto.");
      std::vector<data::TextMark> marks;
      if (item.contains("marks")) marks = item["marks"].get<std::vector<data::TextMark>>();
      out.push_back(data::segmentByMarks(item["text"].get<std::string>(), marks));
    }
    return out;
  });

  def.plain("text.groupByLanguage", [](const A& a) -> json {
    std::vector<data::VersionDescriptor> descriptors;
    for (const json& d : a.list(0)) {
      if (!d.is_object()) throw ArgumentError("Cada versão de text.groupByLanguage é um objeto.");
      const auto field = [&d](const char* key) { return data::stringField(d, key).value_or(""); };
      descriptors.push_back({field("id"), field("label"), field("name"), field("lang"),
                             field("langName"), field("direction")});
    }
    return data::groupByLanguage(descriptors);
  });
}

}  // namespace kalamo::api
