#pragma once
// Building the resource packs (devotionals, hymnal, books, lexicon) from their sources. Each
// builder reads one source (file or folder) and writes the pack atomically.

#include <filesystem>
#include <vector>

#include "pack/sources/bible_builds.h"

namespace kalamo::pack {

// devotionals/spurgeon-morning-evening/spurgeon-morning-evening.json -> pack `spurgeon`.
BuildResult buildSpurgeon(const std::filesystem::path& json, const std::filesystem::path& out);
// devotionals/daily-light/Daily_Light.psv -> pack `dailylight`.
BuildResult buildDailyLight(const std::filesystem::path& psv, const std::filesystem::path& out);
// hymnals/christ-in-song-1908/hymns (folders of docs.md files) -> pack `christinsong`.
BuildResult buildChristInSong(const std::filesystem::path& dir, const std::filesystem::path& out);
// books/creeds/creeds -> one book pack per document, OUTDIR/<id>.db (id from the file name:
// westminster_confession_of_faith.json -> westminster-confession-of-faith).
std::vector<BuildResult> buildCreeds(const std::filesystem::path& dir,
                                     const std::filesystem::path& outDir);
// books/spurgeon-sermons-vol1/sermons -> pack `spurgeon-sermons-1`, one section per sermon.
BuildResult buildSermons(const std::filesystem::path& dir, const std::filesystem::path& out);

}  // namespace kalamo::pack
