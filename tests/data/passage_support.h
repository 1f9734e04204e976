#pragma once
// A study desk for the passage, search and original-text tests: the fixture packs plus a few of
// our own (an Italian Bible holding the cross references and a long John 3:16, the Greek and
// Hebrew source texts, a second lexicon), and a migrated user database with the repositories of
// notes, marks, text marks and ink.

#include <filesystem>
#include <memory>

#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/study_data.h"
#include "support.h"
#include "support/fixture_packs.h"

namespace kalamo::testing {

// giovanni (it): John 3:16 of more than 300 UTF-16 units, John 3:17; cross references of John
// 3:16 to John 3:17-18 (80), Romans 8:28 (80), Genesis 1:1 (50) and Tobit 1:1 (5).
void writeGiovanniPack(const std::filesystem::path& packsDir);
// tischendorf (grc): Matthew 1:1, John 3:16-18. codex (hbo, rtl): Genesis 1:1-5, Psalm 23.
void writeSourceTextPacks(const std::filesystem::path& packsDir);
// lexicon2: G9999 in Obadiah 1:1 (a book no translation has), John 3:16 (position 1, a compound
// with G2316 and G0025) and 250 verses of Matthew; entries for G9999, G2316, G0025; it names its
// Greek edition (Textus Receptus) and not its Hebrew one.
void writeWordStudyLexicon(const std::filesystem::path& packsDir);

class StudyDesk {
 public:
  StudyDesk();
  data::StudyData& data() { return data_; }
  // The Bibles livre and giovanni with lexicon2 as the lexicon.
  data::StudyData& wordStudyData() { return wordStudy_; }
  FixturePacks& packs() { return packs_; }
  data::NotesRepo& notes() { return *data_.notes; }
  ManualClock& clock() { return clock_; }

 private:
  FixturePacks packs_;
  std::unique_ptr<UserDb> user_;
  ManualClock clock_;
  data::StudyData wordStudy_;
  data::StudyData data_;  // last: its repositories use the user database
};

}  // namespace kalamo::testing
