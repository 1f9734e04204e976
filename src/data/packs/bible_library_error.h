#pragma once
// Failures of the translation library; what() is the Portuguese text shown as it is.
//   "Pacote de Bíblia sem tradução cadastrada"  a Bible pack without a translation row
//   "Tradução duplicada: {id}"                  two installed packs carry one translation id
//   "Tradução não instalada: {id}"              an operation names a translation not installed

#include <stdexcept>
#include <string>

namespace kalamo::data {

class BibleLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TranslationNotInstalledError : public BibleLibraryError {
 public:
  explicit TranslationNotInstalledError(std::string id)
      : BibleLibraryError("Tradução não instalada: " + id), id_(std::move(id)) {}
  const std::string& id() const { return id_; }

 private:
  std::string id_;
};

inline constexpr const char* kMissingTranslationRow = "Pacote de Bíblia sem tradução cadastrada";

}  // namespace kalamo::data
