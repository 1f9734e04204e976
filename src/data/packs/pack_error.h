#pragma once
// The error a pack reader raises when a pack does not hold what its kind promises: a missing
// table or column, a value of the wrong type, malformed JSON in a stored list, or a file that is
// not a database at all. what() is the Portuguese text shown to the user, naming the pack.

#include <stdexcept>
#include <string>

namespace kalamo::data {

class PackError : public std::runtime_error {
 public:
  // "Pacote danificado (livre): no such table: verses"; without a pack name the parenthesis is
  // left out.
  PackError(const std::string& pack, const std::string& detail);

  const std::string& pack() const { return pack_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string pack_;
  std::string detail_;
};

}  // namespace kalamo::data
