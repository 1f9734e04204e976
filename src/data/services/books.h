#pragma once
// The study-service operations over the installed book packs: list them, the table of contents
// of one, one section, and search in one book or across all. Results are the envelopes the
// screens receive: `ok` true with the fields, or `ok` false with code `not-found` and a
// Portuguese message.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/study_data.h"

namespace kalamo::data {

// "Nenhum livro instalado." and how to build one.
extern const char* const kNoBookMessage;

// {ok, ebooks: [description...]}
nlohmann::json getEbooks(StudyData& data);
// {ok, ebook, sections}
nlohmann::json getEbookIndex(StudyData& data, const std::string& ebookId);
// {ok, section}
nlohmann::json getEbookSection(StudyData& data, const std::string& ebookId, std::int64_t seq);
// {ok, query, hits}: one book (up to 40 hits), or every book (4 each, best 40 by rank).
nlohmann::json searchEbooks(StudyData& data, std::string_view query,
                            const std::optional<std::string>& ebookId);

}  // namespace kalamo::data
