/*
 * Registers the methods for backlinks, topics, the note graph and questions, each passing checked
 * arguments to a data service. getBacklinks and getNoteGraph read their arguments before opening
 * the study data and answer with an empty result when there is none. getTopic and ask go through
 * s.require() and have no empty result of their own.
 */
#include "api/links_methods.h"

#include "data/services/ask.h"
#include "data/services/links.h"
#include "data/services/note_graph.h"

namespace kalamo::api {

namespace {

// The optional `ui` language of a request object ("pt" when absent).
std::string uiOf(const json& request, const char* method) {
  // Null counts as absent, while an empty string is returned as it is.
  const auto it = request.find("ui");
  if (it == request.end() || it->is_null()) return "pt";
  if (!it->is_string())
    throw ArgumentError(std::string("O campo ui de ") + method + " deve ser um texto.");
  return it->get<std::string>();
}

// {limit?, ui?}, or nothing.
std::pair<std::int64_t, std::string> graphRequest(A a) {
  if (!a.given(0)) return {data::kDefaultGraphLimit, "pt"};
  const json& request = a.object(0);
  std::int64_t limit = data::kDefaultGraphLimit;
  if (const auto it = request.find("limit"); it != request.end() && !it->is_null()) {
    // A value such as 20.0 or "20" is refused; {"limit": 20} gives 20 and "pt". The range is not
    // checked here.
    if (!it->is_number_integer())
      throw ArgumentError("O campo limit de getNoteGraph deve ser um número inteiro.");
    limit = it->get<std::int64_t>();
  }
  return {limit, uiOf(request, "getNoteGraph")};
}

}  // namespace

void addLinksMethods(Registrar& def) {
  def("getBacklinks", [](S& s, A a) -> json {
    const data::VerseLocation at = a.location(0);
    const std::string ui = uiOf(a.object(0), "getBacklinks");
    const auto d = s.open();
    if (!d) return json::array();
    return data::getBacklinks(*d, at.book, at.chapter, at.verse, ui);
  });
  def("getTopic", [](S& s, A a) { return data::getTopic(*s.require(), a.text(0)); });
  def("getNoteGraph", [](S& s, A a) -> json {
    const auto [limit, ui] = graphRequest(a);
    const auto d = s.open();
    // Same shape as a real graph, so the page needs no special case.
    if (!d)
      return json{
          {"ok", true}, {"nodes", json::array()}, {"edges", json::array()}, {"truncated", 0}};
    return data::getNoteGraph(*d, limit, ui);
  });
  def("ask", [](S& s, A a) { return data::ask(*s.require(), a.text(0), a.optText(1)); });
}

}  // namespace kalamo::api
