#pragma once
// The study-service operations over the installed hymnals: list them, the index of one, one
// hymn, and search by number, title or lyrics across one or all of them. Results are the
// envelopes the screens receive: `ok` true with the fields, or `ok` false with code `not-found`
// and a Portuguese message.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/study_data.h"

namespace kalamo::data {

// "Nenhum hinário instalado." and how to build one.
extern const char* const kNoHymnalMessage;

// {ok, hymnals: [description...]}
nlohmann::json getHymnals(StudyData& data);
// {ok, hymnal, hymns}: the hymnal with that id, or the first installed one without an id.
nlohmann::json getHymnalIndex(StudyData& data, const std::optional<std::string>& hymnalId);
// {ok, hymn}
nlohmann::json getHymn(StudyData& data, const std::optional<std::string>& hymnalId,
                       std::int64_t seq);
// {ok, query, hits}: one hymnal, or every hymnal (number hits, then title, then lyrics).
nlohmann::json searchHymns(StudyData& data, std::string_view query,
                           const std::optional<std::string>& hymnalId);

}  // namespace kalamo::data
