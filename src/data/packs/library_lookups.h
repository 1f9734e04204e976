#pragma once
// Choosing a translation for a book from what is installed.

#include <optional>
#include <string>

namespace kalamo::data {

class BibleLibrary;

// Among the translations that contain the book (library order): `preferred` when it is one of
// them, else the first of the default preference order, else the first that has the book; none
// when no translation has it.
std::optional<std::string> resolveVersionForBook(
    BibleLibrary& library, int book, const std::optional<std::string>& preferred = std::nullopt);

}  // namespace kalamo::data
