#include "api/methods/passage_methods.h"

#include "data/services/original_text.h"
#include "data/services/passage.h"
#include "data/services/search.h"
#include "data/services/verse_search.h"

namespace kalamo::api {

namespace {

// The verse object with the optional version merged in.
json crossReferenceRequest(const ArgReader& a, std::size_t i) {
  json request = a.object(i);
  if (a.given(i + 1)) request["version"] = a.text(i + 1);
  return request;
}

}  // namespace

void addPassageMethods(Registrar& def) {
  def("getPassage", data::getPassage, &A::object);
  def.plain("passageReference", [](const A& a) { return data::passageReference(a.object(0)); });
  // Many at once, in order: the notes lists name every note's passage.
  def.plain("passageReferences", [](const A& a) {
    json out = json::array();
    for (const json& request : a.list(0)) out.push_back(data::passageReference(request));
    return out;
  });
  def("selectionText", data::selectionText, &A::object);
  def("getVerseVersions", data::getVerseVersions, &A::object);
  // Many at once, in order: a chapter's verses, learnt while the reader is idle.
  def("getManyVerseVersions", data::getManyVerseVersions, &A::list);
  def("getOriginalText", data::getOriginalText, &A::object);
  def("getWordStudy", data::getWordStudy, &A::object);
  def("getCrossReferences", data::getCrossReferences, crossReferenceRequest);
  def("searchBible", data::searchBible, &A::object);
  def("searchVerses", data::searchVerses, &A::object);
}

}  // namespace kalamo::api
