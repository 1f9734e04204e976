#pragma once
// A passage turned into the slides of a presentation: a cover, the verses of the main version in
// as few slides as fit 320 characters each, the outline and the passage's notes as bullet
// slides (one-line notes together, a longer note with its first line as the title and its other
// lines as points), and a closing slide. The page draws the deck; nothing here knows about PPTX.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::create {

inline constexpr std::size_t kSlideTextLimit = 320;
inline constexpr std::size_t kPointsPerSlide = 6;
inline constexpr std::size_t kPointsTextLimit = 480;  // characters of all points of a slide

enum class SlideKind { title, text, points, closing };

struct Slide {
  SlideKind kind = SlideKind::text;
  std::string title;      // title, closing, points
  std::string subtitle;   // title, closing
  std::string reference;  // text
  std::string text;       // text
  std::string version;    // text: the main version's short label
  std::vector<std::string> points;
};

struct Deck {
  std::string title;
  std::vector<Slide> slides;
};

struct DeckOptions {
  std::optional<std::string> outline = std::nullopt;
  bool includeNotes = true;
};

// `passage` is the reader's passage record: title, bookName, chapter, columns (with `role`, `id`,
// `label`, `name`), rows ({verse, texts: {id: text or null}}) and notes (with `body`). Missing
// or mistyped fields read as empty.
Deck buildDeck(const nlohmann::json& passage, const DeckOptions& options);

void to_json(nlohmann::json& out, const Slide& slide);
void to_json(nlohmann::json& out, const Deck& deck);

}  // namespace kalamo::create
