#pragma once
// The home screen's stories: groups of short slides, each group shown as one bubble.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::data {

// The verse in another translation, shown on a "versions" slide.
struct StoryVersion {
  std::string label;
  std::string langName;
  std::string direction;
  std::string text;
  bool operator==(const StoryVersion&) const = default;
};

struct StoryHymn {
  std::string hymnal;
  std::int64_t seq = 0;
  nlohmann::json number;  // the printed number as the pack stores it, for the hymn's link
  bool operator==(const StoryHymn&) const = default;
};

struct StorySlide {
  std::string kind;  // verse, prompt, versions or action
  std::string title;
  std::string body;
  std::vector<StoryVersion> versions;  // only on a versions slide
  // Where the slide's open and note actions lead.
  std::optional<std::string> reference;  // display text
  std::optional<int> book;
  std::optional<int> chapter;
  std::optional<int> verse;
  std::optional<std::string> actionLabel;  // action slides
  std::optional<std::string> action;       // note, open or hymn
  std::optional<StoryHymn> hymn;
  bool operator==(const StorySlide&) const = default;
};

struct StoryGroup {
  std::string id;
  std::string label;
  std::vector<StorySlide> slides;  // never empty
  bool operator==(const StoryGroup&) const = default;
};

// Absent optional fields are left out.
void to_json(nlohmann::json& j, const StoryVersion& v);
void to_json(nlohmann::json& j, const StoryHymn& h);
void to_json(nlohmann::json& j, const StorySlide& s);
void to_json(nlohmann::json& j, const StoryGroup& g);

}  // namespace kalamo::data
