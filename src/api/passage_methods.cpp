/*
 * Registers the reader's and search box's methods, most of them service functions wrapped by
 * reading, which checks the request, opens the data and then calls the service. The others are
 * written out because they need no data, merge an argument or answer differently when no pack is
 * there.
 */
#include "api/passage_methods.h"

#include <utility>

#include "data/services/envelope.h"
#include "data/services/original_text.h"
#include "data/services/passage.h"
#include "data/services/search.h"

namespace kalamo::api {

namespace {

using nlohmann::json;
using Service = json (*)(data::StudyData&, const json&);

// A reading method over the opened data; the no-data envelope in the empty state.
auto reading(Service service) {
  // The request is checked before opening, so a malformed one is refused even with no pack
  // installed.
  return [service](S& s, A a) -> json {
    const json& request = a.object(0);
    const auto data = s.open();
    if (!data) return data::failureEnvelope("no-data", s.noPacksMessage());
    return service(*data, request);
  };
}

}  // namespace

void addPassageMethods(Registrar& def) {
  def("getPassage", reading(data::getPassage));
  def("passageReference", [](S&, A a) { return data::passageReference(a.object(0)); });
  def("selectionText", reading(data::selectionText));
  def("getVerseVersions", reading(data::getVerseVersions));
  def("getOriginalText", reading(data::getOriginalText));
  def("getWordStudy", reading(data::getWordStudy));
  def("getCrossReferences", [](S& s, A a) -> json {
    // Copied because the arguments are const; a version given as second argument replaces one
    // inside the request.
    json request = a.object(0);
    if (a.given(1)) request["version"] = a.text(1);
    const auto data = s.open();
    if (!data) return data::failureEnvelope("no-data", s.noPacksMessage());
    return data::getCrossReferences(*data, request);
  });
  def("searchBible", [](S& s, A a) -> json {
    const json& request = a.object(0);
    const auto data = s.open();
    if (!data) return data::emptySearchResult();
    return data::searchBible(*data, request);
  });
}

}  // namespace kalamo::api
