// The update and reminder rules: version order, how a failure's text is classified, the reminder's
// stored settings and its 30-minute window.

#include <gtest/gtest.h>

#include "host/reminder.h"
#include "host/updater_error.h"
#include "host/versions.h"

namespace kalamo::host {
namespace {

// Table-driven tests pass literal inputs through the update and reminder functions and compare the
// whole result. Version comparison is run in both directions, failure text goes through the
// classifier and then into a Portuguese message, and reminder settings go from stored JSON to a
// struct and back. The due check receives its clock reading as an argument, so only the last test
// touches process state: it switches the TZ variable and puts it back before checking anything.
TEST(CompareVersions, OrdersReleasesPieceByPiece) {
  // Pieces compare as numbers, so 0.10.0 beats 0.9.9, and absent pieces count as zero, so "1"
  // equals "1.0.0". A piece that does not begin with a digit also counts as zero: "v1.0" reads as
  // 0.0 and loses to 0.1. A numeric suffix is one more piece, which puts "2.0.0+7" above "2.0.0".
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"0.5.1", "0.5.1", 0},       {"0.5.2", "0.5.1", 1},
      {"0.10.0", "0.9.9", 1},      {"1", "1.0.0", 0},
      {"1.0", "1.0.0.1", -1},      {"1.2.3-beta", "1.2.3", 0},
      {"1.2.3-2", "1.2.3-10", -1}, {"2.0.0+7", "2.0.0", 1},
      {"v1.0", "0.1", -1},         {"", "0.0.0", 0},
      {"1.2a", "1.2", 0},          {"2.0.0+build7", "2.0.0", 0},
      {"99999999999.0", "1.0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int got = compareVersions(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so the test relies on its sign and not its size. The
    // swapped call below must give the opposite sign.
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    const int back = compareVersions(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

TEST(UpdaterError, ClassifiesFailuresByTheirText) {
  using K = UpdaterErrorKind;
  // The rows pin matching that ignores case ("BASE64") and accepts several wordings of one
  // failure. Status 403 counts as a missing release while 500 stays Other, so a server error is
  // not reported as "no release".
  const struct {
    const char* text;
    K kind;
  } cases[] = {
      {"signature verification failed: the file does not match", K::Signature},
      {"Invalid BASE64 in key", K::Signature},
      {"the signature was made with another key than the public key", K::Signature},
      {"HTTP 404 fetching the release feed", K::NoRelease},
      {"Could not fetch a valid release JSON from the remote", K::NoRelease},
      {"release is not published", K::NoRelease},
      {"server answered status: 403", K::NoRelease},
      {"server answered status 500", K::Other},
      {"Couldn't connect to server", K::Offline},
      {"Could not resolve host: updates.example", K::Offline},
      {"Operation timed out after 15000 ms", K::Offline},
      {"time out", K::Offline},
      {"disk full while unpacking", K::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(classifyUpdateFailure(c.text), c.kind);
  }
  // An Other failure keeps its raw text after the Portuguese prefix, while an Offline one is
  // replaced by a fixed sentence.
  EXPECT_STREQ(updaterErrorFrom("disk full").what(),
               "Não foi possível concluir a atualização: disk full");
  EXPECT_STREQ(
      updaterErrorFrom("Couldn't connect").what(),
      "Sem conexão com a internet (ou o servidor não respondeu). Tente de novo mais tarde.");
  EXPECT_EQ(updaterErrorKindName(updaterErrorFrom("404").kind()), "no-release");
}

TEST(Reminder, ReadsStoredSettingsForgivingly) {
  const ReminderSettings off{};
  // The two fields fail differently. An "enabled" that is not a JSON boolean reads as false and
  // the time is kept, but a missing or malformed time drops the whole record to the defaults, even
  // with "enabled" true. Hours need two digits, so "7:00" is refused.
  const struct {
    std::optional<std::string> stored;
    ReminderSettings expected;
  } cases[] = {
      {std::nullopt, off},
      {"", off},
      {"{not json", off},
      {"[true, \"08:00\"]", off},
      {R"({"enabled":true,"time":"21:30"})", {true, "21:30"}},
      {R"({"enabled":"true","time":"21:30"})", {false, "21:30"}},
      {R"({"enabled":1,"time":"06:05"})", {false, "06:05"}},
      {R"({"enabled":true,"time":"24:00"})", off},
      {R"({"enabled":true,"time":"7:00"})", off},
      {R"({"enabled":true})", off},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    EXPECT_EQ(readReminderSettings(c.stored), c.expected);
  }
  EXPECT_EQ(readReminderSettings(toJson({true, "05:45"}).dump()),
            (ReminderSettings{true, "05:45"}));
}

TEST(Reminder, IsDueOnceADayWithinThirtyMinutesOfItsTime) {
  // The window includes its start and excludes its end: for 07:00 (minute 420), minutes 420 to 449
  // are due and 450 is not. A fired date equal to today blocks a second reminder; an earlier date
  // does not.
  const struct {
    LocalMoment now;
    const char* time;
    std::optional<std::string> fired;
    bool due;
  } cases[] = {
      {{"2026-12-16", 7 * 60}, "07:00", std::nullopt, true},
      {{"2026-12-16", 7 * 60 - 1}, "07:00", std::nullopt, false},
      {{"2026-12-16", 7 * 60 + 29}, "07:00", "2026-12-15", true},
      {{"2026-12-16", 7 * 60 + 30}, "07:00", std::nullopt, false},
      {{"2026-12-16", 7 * 60 + 5}, "07:00", "2026-12-16", false},
      // Across midnight: 23:50 fires on the 16th; at 00:10 on the 17th it is past its window.
      {{"2026-12-16", 23 * 60 + 50}, "23:45", std::nullopt, true},
      {{"2026-12-17", 10}, "23:45", "2026-12-16", false},
      {{"2026-12-17", 23 * 60 + 59}, "23:45", "2026-12-16", true},
      // A clock set back an hour after firing does not fire again the same day.
      {{"2026-12-16", 7 * 60 + 10}, "07:00", "2026-12-16", false},
      {{"2026-12-16", 7 * 60}, "7:00", std::nullopt, false},
      {{"2026-12-16", 7 * 60}, "07:60", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.date + " " + std::to_string(c.now.minutes) + " " + c.time);
    EXPECT_EQ(isReminderDue(c.now, c.time, c.fired), c.due);
  }
}

TEST(Reminder, ReadsTheLocalDateAndMinutesInTheDevicesTimeZone) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
  // environment changes.
  const std::string restore = saved ? saved : "";
  setenv("TZ", "America/Sao_Paulo", 1);  // UTC-3, no summer time since 2019
  tzset();
  // 2026-12-17 02:30 UTC is 23:30 of the 16th in São Paulo.
  const auto moment = localMoment(std::chrono::system_clock::from_time_t(1797474600));
  // An unset TZ is removed again instead of being set to an empty string, which the C library
  // would treat as UTC rather than the system's zone.
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(moment.date, "2026-12-16");
  EXPECT_EQ(moment.minutes, 23 * 60 + 30);
}

}  // namespace
}  // namespace kalamo::host
