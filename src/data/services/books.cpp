/*
 * Answers the book screens from the ebook packs held in StudyData, as JSON envelopes. Listing and
 * searching treat the empty state as a success with no results, while opening an index or a
 * section reports it as a failure. Those two share one lookup by id, and a search over several
 * books ranks first and builds snippets last.
 */
#include "data/services/books.h"

#include <algorithm>

#include "data/packs/ebook_pack.h"
#include "data/services/envelope.h"
#include "text/search_query.h"

namespace kalamo::data {

using nlohmann::json;

const char* const kNoBookMessage =
    "Nenhum livro instalado. Gere um pacote de livro com o comando kalamo-pack sermons (ou creeds) "
    "e copie-o "
    "para a pasta de pacotes.";

namespace {

// A search in one book may return 40 hits. Across books each gives at most 4, so eleven books
// could offer 44, and the merged list is cut back to 40.
constexpr int kOneBookLimit = 40;
constexpr int kPerBookLimit = 4;
constexpr std::size_t kAllBooksLimit = 40;

json notFound(const std::string& message) {
  return json{{"ok", false}, {"code", "not-found"}, {"message", message}};
}

// Returns the book with this id, or null with `failure` filled in for the caller to return as it
// is. Having no books at all gets its own message, which tells how to install one.
std::shared_ptr<EbookPack> chooseBook(StudyData& data, const std::string& id, json& failure) {
  if (data.ebooks.empty()) {
    failure = notFound(kNoBookMessage);
    return nullptr;
  }
  for (const auto& book : data.ebooks)
    if (book->id() == id) return book;
  failure = notFound("Livro não encontrado.");
  return nullptr;
}

}  // namespace

json getEbooks(StudyData& data) {
  if (data.empty()) return json{{"ok", true}, {"ebooks", json::array()}};
  json ebooks = json::array();
  for (const auto& book : data.ebooks) ebooks.push_back(book->describe());
  return json{{"ok", true}, {"ebooks", std::move(ebooks)}};
}

json getEbookIndex(StudyData& data, const std::string& ebookId) {
  if (data.empty()) return noPacksEnvelope(data);
  json failure;
  const auto book = chooseBook(data, ebookId, failure);
  if (!book) return failure;
  return json{{"ok", true}, {"ebook", book->describe()}, {"sections", book->index()}};
}

json getEbookSection(StudyData& data, const std::string& ebookId, std::int64_t seq) {
  if (data.empty()) return noPacksEnvelope(data);
  json failure;
  const auto book = chooseBook(data, ebookId, failure);
  if (!book) return failure;
  const auto section = book->get(seq);
  if (!section) return notFound("Seção não encontrada.");
  return json{{"ok", true}, {"section", *section}};
}

json searchEbooks(StudyData& data, std::string_view query,
                  const std::optional<std::string>& ebookId) {
  if (data.empty()) return json{{"ok", true}, {"query", query}, {"hits", json::array()}};
  std::vector<BookHit> hits;
  const std::string searched = text::searchedText(query);
  if (ebookId) {
    // An id that matches no book leaves `hits` empty, so the reply is still ok rather than
    // not-found.
    for (const auto& book : data.ebooks)
      if (book->id() == *ebookId) hits = book->search(searched, kOneBookLimit);
  } else {
    // Each hit travels with the book it came from, because only that book can add its snippet
    // after the lists are merged. The raw pointers stay valid while data.ebooks holds the books.
    std::vector<std::pair<BookHit, EbookPack*>> ranked;
    for (const auto& book : data.ebooks)
      for (BookHit& hit : book->rank(searched, kPerBookLimit))
        ranked.emplace_back(std::move(hit), book.get());
    // A lower rank sorts first. The sort is stable, so hits of equal rank keep the order of the
    // books and the order within each book.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first.rank < b.first.rank; });
    if (ranked.size() > kAllBooksLimit) ranked.resize(kAllBooksLimit);
    hits.reserve(ranked.size());
    for (auto& [hit, book] : ranked) {
      // Done after the cut, so no snippet is built for a hit that is dropped.
      book->addSnippet(hit, searched);
      hits.push_back(std::move(hit));
    }
  }
  return json{{"ok", true}, {"query", query}, {"hits", hits}};
}

}  // namespace kalamo::data
