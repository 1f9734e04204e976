#pragma once
// The sources behind a question to the study desk: the passages it names, the verses and the
// user's notes that match its words. The desktop program writes no answer of its own (answers
// come from the server of the browser build); `ask` returns the sources with a notice.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/study_data.h"

namespace kalamo::data {

struct AskRequest {
  std::string question;
  std::optional<std::string> version;  // preferred translation
  std::string ui = "pt";               // language of references
};

struct SourceLimits {
  int verses = 6;
  int notes = 4;
};

// {question (trimmed), versionId (the translation read or searched, or null), sources: [{n,
// kind ("passage", "verse" or "note"), ref, title, text}]}. Up to three passages named in the
// question are read first (at most 12 verses each); the rest of the question is searched in
// verses and in notes (notes first when the question speaks of the user's notes or sermons).
nlohmann::json gatherSources(StudyData& data, const AskRequest& request,
                             const SourceLimits& limits = {});

// gatherSources plus answer null, cited [] and the desktop notice (kAskNothingFound when no
// source was found, else kAskDesktopNotice).
nlohmann::json ask(StudyData& data, std::string_view question,
                   const std::optional<std::string>& version);

}  // namespace kalamo::data
