// JSON parameters in, JSON rows out: every value kind crosses the bridge as the interface
// expects, through a real user database.

#include <gtest/gtest.h>

#include <string>

#include "host/databases.h"
#include "host/utf8.h"
#include "host_fixture.h"

namespace kalamo::host {
namespace {

using nlohmann::json;

// Values make a round trip through SQLite: JSON parameters are bound to a statement, and the rows
// come back as JSON built from the column types. Most checks compare the serialised text instead
// of the JSON value, because comparing values would treat 2 and 2.0 as equal. The fixture opens
// one user database per test, and its handle is passed to every call. The last test covers the
// UTF-8 repair functions directly, without a database.
class ValueMappingTest : public testing::DataDirTest {
 protected:
  Databases dbs;
  // Declared after dbs because its initialiser calls it.
  Handle h = dbs.open_user();
};

TEST_F(ValueMappingTest, ParametersBindAsTheMatchingSqliteType) {
  // Integers stay integers up to the limits of a signed 64-bit value. 9223372036854775808 is one
  // past the maximum, so it binds as a real and reads back rounded. Booleans become 1 and 0, and
  // 2.0 stays real although it is whole.
  struct Case {
    const char* param;  // JSON text
    const char* type;   // SQLite's typeof() of the bound value
    const char* back;   // the value read back, as JSON text
  } cases[] = {
      {"null", "null", "null"},
      {"true", "integer", "1"},
      {"false", "integer", "0"},
      {"42", "integer", "42"},
      {"-7", "integer", "-7"},
      {"9223372036854775807", "integer", "9223372036854775807"},
      {"-9223372036854775808", "integer", "-9223372036854775808"},
      {"9223372036854775808", "real", "9.223372036854776e+18"},
      {"18446744073709551615", "real", "1.8446744073709552e+19"},
      {"1.5", "real", "1.5"},
      {"2.0", "real", "2.0"},
      {"1e3", "real", "1000.0"},
      {"\"Ação\"", "text", "\"Ação\""},
      {"\"\"", "text", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    // ?1 appears twice but is a single parameter, so the type and the value describe the same
    // binding.
    const json rows =
        dbs.all(h, "SELECT typeof(?1) AS t, ?1 AS v", json::array({json::parse(c.param)}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["t"], c.type);
    EXPECT_EQ(rows[0]["v"].dump(), c.back);
  }
}

TEST_F(ValueMappingTest, ArraysAndObjectsAreRefusedBeforeAnySqlRuns) {
  dbs.exec(h, "CREATE TABLE t(x)");
  for (const char* param : {"[1,\"a\"]", "{\"b\":[true]}"}) {
    SCOPED_TRACE(param);
    // The first element is valid and the second is not, so binding one by one while executing
    // could already have done work. The error must quote the offending element as compact JSON.
    const json params = json::array({1, json::parse(param)});
    try {
      dbs.run(h, "INSERT INTO t VALUES (?)", params);
      FAIL() << "no error";
    } catch (const HostError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Parâmetro não suportado: ") + param);
    }
    EXPECT_THROW(dbs.all(h, "INSERT INTO t VALUES (?)", params), HostError);
  }
  // Zero rows proves that neither run() nor all() executed the insert before refusing.
  EXPECT_EQ(dbs.all(h, "SELECT count(*) AS n FROM t", json::array())[0]["n"], 0);
}

TEST_F(ValueMappingTest, ColumnsBecomeJsonValues) {
  // JSON has no infinities, so they become null. A blob becomes an array of byte values, x'01ff'
  // giving [1,255], and an empty blob stays an empty array, distinct from null.
  struct Case {
    const char* expr;
    const char* json_text;
  } cases[] = {
      {"NULL", "null"},
      {"9007199254740993", "9007199254740993"},  // 2^53 + 1, beyond exact doubles
      {"-9223372036854775808", "-9223372036854775808"},
      {"0.25", "0.25"},
      {"1e999", "null"},   // infinity
      {"-1e999", "null"},  // minus infinity
      {"x'01ff'", "[1,255]"},
      {"x''", "[]"},
      {"'Ação — ü'", "\"Ação — ü\""},
      {"CAST(x'61ff62' AS TEXT)",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"CAST(x'e282' AS TEXT)", "\"\xEF\xBF\xBD\""},  // cut-off sequence: one replacement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    // The expression is placed in the SQL itself, so SQLite decides the column type and parameter
    // binding plays no part.
    const json rows = dbs.all(h, std::string("SELECT ") + c.expr + " AS v", json::array());
    EXPECT_EQ(rows[0]["v"].dump(), c.json_text);
  }
}

TEST_F(ValueMappingTest, RowsKeepTheLaterOfSameNamedColumnsAndSortKeysByBytes) {
  EXPECT_EQ(dbs.all(h, "SELECT 1 AS a, 2 AS a", json::array()).dump(), R"([{"a":2}])");
  // Keys differ by case and sort by byte: B is 0x42, _ is 0x5F, a is 0x61, b is 0x62 and é starts
  // with 0xC3.
  EXPECT_EQ(dbs.all(h, "SELECT 1 AS b, 2 AS B, 3 AS é, 4 AS a, 5 AS _", json::array()).dump(),
            R"([{"B":2,"_":5,"a":4,"b":1,"é":3}])");
}

TEST(Utf8, IllFormedSequencesBecomeOneReplacementPerMaximalSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  // A sequence cut short gives one replacement for its valid beginning: E2 82 before "z" becomes
  // one. Bytes that cannot begin or continue a sequence are replaced singly: A0 may not follow ED,
  // so ED A0 80 becomes three.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA7", "\xC3\xA7"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\x80z", "a" + r + "z"},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF0\x9F\x98", r},                  // cut at the end
      {"\xE2\x82z", r + "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.in), c.out) << c.in;
    // Validity is tied to repair: a string is valid exactly when repairing it leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.in;
  }
}

}  // namespace
}  // namespace kalamo::host
