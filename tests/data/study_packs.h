#pragma once
// Small packs written straight into a data directory's packs folder for the study-service
// tests: a Bible pack with a few verses of João 3, and resource packs of any kind.

#include <filesystem>
#include <string>

#include "pack/writer/bible_writer.h"
#include "pack/writer/book_writer.h"
#include "pack/writer/devotional_writer.h"
#include "pack/writer/hymnal_writer.h"
#include "pack/writer/lexicon_writer.h"

namespace kalamo::testing {

inline std::filesystem::path packFile(const std::filesystem::path& dataDir,
                                      const std::string& file) {
  return dataDir / "packs" / (file + ".db");
}

// packs/<file>.db holding translation `translationId` with João 3:16-17.
inline void writeBiblePack(const std::filesystem::path& target, const std::string& translationId,
                           const std::string& lang = "pt") {
  pack::BibleWriter writer(target, {translationId,
                                    lang,
                                    "ltr",
                                    "Bíblia " + translationId,
                                    translationId,
                                    "2024",
                                    {"Domínio público", "", ""}});
  writer.addVerse({43, 3, 16, 3, 16, "Porque Deus amou o mundo de tal maneira"});
  writer.addVerse({43, 3, 17, 3, 17, "Porque Deus enviou o seu Filho ao mundo"});
  writer.finish();
}

// packs/<file>.db, a resource pack of `kind` (lexicon, devotional, hymnal or book) with the
// resource id `id` and the name `name`, and no content.
inline void writeResourcePack(const std::filesystem::path& target, const std::string& kind,
                              const std::string& id, const std::string& name) {
  const pack::ResourceInfo info{id, name, {"Domínio público", "", ""}, {}};
  if (kind == "lexicon") {
    pack::LexiconWriter(target, info).finish();
  } else if (kind == "devotional") {
    pack::DevotionalWriter(target, info).finish();
  } else if (kind == "hymnal") {
    pack::HymnalWriter(target, info).finish();
  } else {
    pack::BookWriter(target, info).finish();
  }
}

}  // namespace kalamo::testing
