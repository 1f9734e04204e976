/*
 * Turns the JSON text of one Almeida book into a flat list of verses in file order. The book code
 * is resolved once and repeated on each verse. Missing keys, wrong types and rejected values all
 * leave as a SourceError carrying the file label.
 */
#include "pack/sources/almeida_source.h"

#include <nlohmann/json.hpp>

#include "pack/sources/book_codes.h"
#include "pack/sources/json_source.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

// A quoted "3" or a fraction such as 3.0 fails the integer test, so get<int>() is not reached for
// it; 0 and negatives fail the second test.
int positiveNumber(const nlohmann::json& node, const char* what) {
  if (!node.is_number_integer() || node.get<int>() < 1)
    throw std::invalid_argument(std::string(what) + " inválido: " + node.dump());
  return node.get<int>();
}

}  // namespace

std::vector<NativeVerse> parseAlmeidaBook(std::string_view json, const std::string& file) {
  const nlohmann::json doc = parseJsonSource(json, file);
  try {
    const auto book = bookFromUsfm(doc.at("code").get<std::string>());
    if (!book) throw std::invalid_argument("código de livro desconhecido: " + doc["code"].dump());
    std::vector<NativeVerse> verses;
    for (const auto& chapter : doc.at("chapters")) {
      const int c = positiveNumber(chapter.at("number"), "capítulo");
      for (const auto& verse : chapter.at("verses"))
        verses.push_back({*book, c, positiveNumber(verse.at("number"), "versículo"),
                          collapseSpaces(verse.at("text").get<std::string>())});
    }
    // buildAlmeida uses an empty list to mean a file that holds no book, so a real book without
    // verses has to be an error here.
    if (verses.empty()) throw std::invalid_argument("nenhum versículo");
    return verses;
  } catch (const nlohmann::json::exception& e) {
    throw SourceError(file, std::string("estrutura inesperada: ") + e.what());
  } catch (const std::invalid_argument& e) {
    throw SourceError(file, e.what());
  }
}

}  // namespace kalamo::pack
