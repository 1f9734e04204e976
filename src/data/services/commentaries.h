#pragma once
// The study-service operations over the installed commentary packs: list them, the entries on
// one verse (from every commentary, or one), a chapter's entries for the reader's column, and
// search. Results are envelopes: `ok` true with the fields, or `ok` false with a code and a
// Portuguese message.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/study_data.h"

namespace kalamo::data {

// "Nenhum comentário instalado." and how to add one.
extern const char* const kNoCommentaryMessage;

// {ok, commentaries: [description...]}
nlohmann::json listCommentaries(StudyData& data);
// {book, chapter, verse} -> {ok, title, commentaries: [{...description, entries}]}: each
// commentary (or the one asked for) with its entries on the verse, empty when it has none.
nlohmann::json getCommentary(StudyData& data, const nlohmann::json& at,
                             const std::optional<std::string>& packId);
// {book, chapter} -> {ok, commentary: description, entries}: the chapter in one commentary (the
// one asked for, else the first installed that treats the chapter, else the first installed).
nlohmann::json getChapterCommentary(StudyData& data, const nlohmann::json& at,
                                    const std::optional<std::string>& packId);
// {ok, query, hits}: one commentary (up to 40 hits) or all (10 each, the best 40 by rank).
nlohmann::json searchCommentary(StudyData& data, std::string_view query,
                                const std::optional<std::string>& packId);

}  // namespace kalamo::data
