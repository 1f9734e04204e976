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

inline constexpr const char* kSummaryUnavailable =
    "O esboço por IA precisa de um servidor e ainda não funciona no app local.";
inline constexpr const char* kAskNothingFound =
    "Não achei passagens nem notas sobre isso. Tente outras palavras ou cite uma passagem.";
// Said in the window and in browser mode alike: both answer from this computer only.
inline constexpr const char* kAskLocalNotice =
    "Neste programa a resposta por IA ainda não está disponível (ela roda no servidor). Estas "
    "são as passagens e notas encontradas.";

struct AskRequest {
  std::string_view question;           // the caller's text, read while gathering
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

// gatherSources plus answer null, cited [] and the notice (kAskNothingFound when no
// source was found, else kAskLocalNotice). Raises NoPacksError in the empty state.
nlohmann::json ask(StudyData& data, std::string_view question,
                   const std::optional<std::string>& version);

// Always raises kSummaryUnavailable: outlines are written by the server of the browser build.
[[noreturn]] void generateSummary(const nlohmann::json& passage,
                                  const std::optional<std::string>& format);

}  // namespace kalamo::data
