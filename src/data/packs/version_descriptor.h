#pragma once
// How a translation is named to the user: its short label, the Portuguese name of its language,
// the version descriptor the screens show, and descriptors grouped by language.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/packs/bible_records.h"

namespace kalamo::data {

// The fixed short label of a known translation id ("Bíblia Livre", "ARA", ...), or none.
std::optional<std::string_view> shortLabel(std::string_view id);

// The Portuguese name of a language code ("Português", "Grego bíblico (koiné)"); an unknown code
// is returned as it is.
std::string languageName(std::string_view code);

struct VersionDescriptor {
  std::string id;
  std::string label;  // short label, else the name (cut to 21 UTF-16 units + "…" when over 22)
  std::string name;
  std::string lang;
  std::string langName;
  std::string direction;
  bool operator==(const VersionDescriptor&) const = default;
};

VersionDescriptor versionDescriptor(const TranslationInfo& info);

struct LanguageGroup {
  std::string lang;
  std::string langName;
  std::vector<VersionDescriptor> items;  // in incoming order
  bool operator==(const LanguageGroup&) const = default;
};

// Groups by language: pt, en, it, es, fr, de first in that order, then every other language by
// its Portuguese name (Portuguese collation).
std::vector<LanguageGroup> groupByLanguage(const std::vector<VersionDescriptor>& descriptors);

void to_json(nlohmann::json& j, const VersionDescriptor& d);
void to_json(nlohmann::json& j, const LanguageGroup& g);

}  // namespace kalamo::data
