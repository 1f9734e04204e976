// The OpenBible.info cross-reference reader.

#include <gtest/gtest.h>

#include "pack/expect_message.h"
#include "pack/sources/openbible_xrefs.h"
#include "pack/sources/source_error.h"

namespace kalamo::pack {
namespace {

// Parses tab-separated cross references and checks the numeric records and the error messages. The
// header line is skipped, book names become numbers, and a single target verse is stored as a
// range with equal ends. Votes may be negative.
TEST(OpenBibleXrefs, SingleVersesRangesAndVotes) {
  const XrefParse parsed = parseOpenBibleXrefs(
      "From Verse\tTo Verse\tVotes\t#www.openbible.info CC-BY\n"
      "Gen.1.1\tHeb.11.3\t264\n"
      "Gen.1.1\tPs.33.6-Ps.33.9\t20\n"
      "Gen.1.2\tJer.4.23\t-3\n"
      "Gen.1.3\t2Cor.4.6-2Cor.5.1\t7\n",
      "cross_references.txt");
  const std::vector<CrossReference> expected = {{1, 1, 1, 58, 11, 3, 3, 264},
                                                {1, 1, 1, 19, 33, 6, 9, 20},
                                                {1, 1, 2, 24, 4, 23, 23, -3},
                                                {1, 1, 3, 47, 4, 6, 6, 7}};
  EXPECT_EQ(parsed.refs, expected);
  // A reference holds one target chapter, so the range from 2 Corinthians 4:6 to 5:1 is cut to its
  // first verse, stored as 6 to 6, and counted here.
  EXPECT_EQ(parsed.truncatedRanges, 1u);
}

TEST(OpenBibleXrefs, MalformedLinesNameFileAndLine) {
  // Messages quote the whole line, except for a reversed range, where only the range is shown.
  const std::pair<std::string, std::string> cases[] = {
      {"Gen.1.1\tHeb.11.3\n", "x.txt:1: esperadas três colunas: Gen.1.1\tHeb.11.3"},
      {"Gen.1.1\tHeb.11.3\t1\nFoo.1.1\tHeb.1.1\t2\n",
       "x.txt:2: referência cruzada ilegível: Foo.1.1\tHeb.1.1\t2"},
      {"Gen.1.1\tHeb.11.3\tmany\n",
       "x.txt:1: referência cruzada ilegível: Gen.1.1\tHeb.11.3\tmany"},
      {"Gen.1.1\tPs.33.9-Ps.33.6\t1\n", "x.txt:1: intervalo invertido: Ps.33.9-Ps.33.6"},
  };
  for (const auto& [text, message] : cases)
    testing::expectMessage<SourceError>([&] { parseOpenBibleXrefs(text, "x.txt"); }, message);
}

}  // namespace
}  // namespace kalamo::pack
