/*
 * Binds the citation, topic, graph and question methods to the data services. Each def call pairs
 * a service function with the readers that produce its arguments, in order.
 */
#include "api/methods/links_methods.h"

#include "data/services/ask.h"
#include "data/services/links.h"
#include "data/services/note_graph.h"

namespace kalamo::api {

namespace {

// A missing argument, a missing limit and a null limit all give the default; 2.5 is refused
// because it isn't an integer.
std::int64_t graphLimit(const ArgReader& a, std::size_t i) {
  if (!a.given(i)) return data::kDefaultGraphLimit;
  const json& request = a.object(i);
  const auto it = request.find("limit");
  if (it == request.end() || it->is_null()) return data::kDefaultGraphLimit;
  if (!it->is_number_integer())
    throw ArgumentError("O campo limit de getNoteGraph deve ser um número inteiro.");
  return it->get<std::int64_t>();
}

std::string graphUi(const ArgReader& a, std::size_t i) { return a.given(i) ? a.ui(i) : "pt"; }

}  // namespace

void addLinksMethods(Registrar& def) {
  // The language sits in the same object as the location, so its reader ignores the position it is
  // given and reads argument 0.
  def(
      "getBacklinks",
      [](data::StudyData& d, const data::VerseLocation& at, const std::string& ui) {
        return data::getBacklinks(d, at.book, at.chapter, at.verse, ui);
      },
      &A::location, [](const ArgReader& a, std::size_t) { return a.ui(0); });
  def(
      "getTopic",
      [](data::StudyData& d, const std::string& topic) { return data::getTopic(d, topic); },
      &A::text);
  def(
      "getNoteGraph",
      [](data::StudyData& d, std::int64_t limit, const std::string& ui) {
        return data::getNoteGraph(d, limit, ui);
      },
      graphLimit, [](const ArgReader& a, std::size_t) { return graphUi(a, 0); });
  def("ask", data::ask, &A::text, &A::optText);
}

}  // namespace kalamo::api
