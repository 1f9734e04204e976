/*
 * Checks how toIpcParams turns a parameter list, given as typed Param values or as JSON, into the
 * JSON array that crosses the IPC. Supported values must arrive unchanged, integers a double
 * cannot hold reliably must raise std::range_error, and unsupported types must raise
 * ParamTypeError.
 */
#include "data/db/ipc_params.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kalamo::data {
namespace {

using nlohmann::json;

TEST(IpcParams, AcceptedValuesCrossUnchanged) {
  const std::optional<std::string> none;
  const std::optional<std::string> some = "x";
  // An empty optional becomes null and a filled one becomes its plain value. Both limits, plus and
  // minus 9007199254740991 (2^53 - 1), are still accepted.
  const json out = toIpcParams({nullptr, "texto", std::string("s"), 2.5, 7, kMaxIpcInteger,
                                -kMaxIpcInteger, std::uint64_t{3}, none, some});
  EXPECT_EQ(out, json::parse(R"([null, "texto", "s", 2.5, 7, 9007199254740991,
                                -9007199254740991, 3, null, "x"])"));
  EXPECT_EQ(toIpcParams(std::vector<Param>{}), json::array());
  EXPECT_EQ(toIpcParams(json()), json::array());  // absent list
  EXPECT_EQ(toIpcParams(json::parse(R"([null, "a", 1.5, -4, 9007199254740991])")),
            json::parse(R"([null, "a", 1.5, -4, 9007199254740991])"));
}

TEST(IpcParams, IntegersBeyondDoublePrecisionAreRefusedWithTheirValue) {
  struct Case {
    std::vector<Param> params;
    std::string message;
  };
  // The first two cases sit one step outside the limit on either side. The third puts the bad
  // value second, so a check of the first element alone would miss it.
  const std::vector<Case> cases = {
      {{kMaxIpcInteger + 1}, "Inteiro grande demais para o IPC: 9007199254740992"},
      {{-kMaxIpcInteger - 1}, "Inteiro grande demais para o IPC: -9007199254740992"},
      {{1, std::numeric_limits<std::uint64_t>::max()},
       "Inteiro grande demais para o IPC: 18446744073709551615"},
  };
  for (const Case& c : cases) {
    try {
      toIpcParams(c.params);
      ADD_FAILURE() << c.message;
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // The JSON overload applies the same limit: 2^60 is refused as an unsigned and as a negative
  // signed number.
  EXPECT_THROW(toIpcParams(json::array({json(std::uint64_t{1} << 60)})), std::range_error);
  EXPECT_THROW(toIpcParams(json::array({json(-(std::int64_t{1} << 60))})), std::range_error);
}

TEST(IpcParams, BooleansBinaryAndNestedValuesAreRefusedAsTypes) {
  const std::vector<json> refused = {
      json::array({true}),
      json::array({1, false}),
      json::array({json::binary({1, 2})}),
      json::array({json::array({1})}),
      json::array({json::object({{"a", 1}})}),
      json::object({{"a", 1}}),  // not a list at all
  };
  for (const json& params : refused) {
    try {
      toIpcParams(params);
      ADD_FAILURE() << params.dump();
    } catch (const ParamTypeError& e) {
      // A short fragment is enough here; the full wording is pinned below for booleans.
      EXPECT_NE(std::string(e.what()).find("par"), std::string::npos) << e.what();
    }
  }
  try {
    toIpcParams(json::array({true}));
  } catch (const ParamTypeError& e) {
    EXPECT_STREQ(e.what(),
                 "Parâmetro não suportado (booleano): o driver de banco de dados do desktop não "
                 "aceita parâmetros binários nem booleanos");
  }
  // A bool converts silently to an integer in C++, so this stops the build if Param ever starts to
  // accept one.
  static_assert(!std::is_constructible_v<Param, bool>, "booleans must not become parameters");
}

}  // namespace
}  // namespace kalamo::data
