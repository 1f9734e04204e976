// The command table: dispatch by name, argument checks, result shapes, and the `kalamo host`
// verb run as a real program.

#include "host/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "host_fixture.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One registry serves all the calls of a test, so a handle opened by one command can be used by
// the next. Each test gets a new registry, which is why handles can be written as a literal 1.
class CommandsTest : public testing::DataDirTest {
 protected:
  // Returns the error text, or a marker when the command succeeds, so an unexpected success shows
  // up as a text mismatch. Exceptions other than HostError pass through and fail the test.
  std::string failure(std::string_view name, const json& args) {
    try {
      run_command(dbs, name, args);
    } catch (const HostError& e) {
      return e.what();
    }
    return "(sem erro)";
  }
  Databases dbs;
};

TEST_F(CommandsTest, TheElevenCommandsAreReachableByName) {
  EXPECT_EQ(command_names().size(), 11u);
  // Null is accepted in place of an arguments object by a command that needs none.
  EXPECT_EQ(run_command(dbs, "data_dir_path", nullptr), data().string());
  const json handle = run_command(dbs, "open_user", json::object());
  EXPECT_EQ(handle, 1);
  // The result shapes differ by command: db_exec and db_close give null, db_run an object with the
  // change count, and db_all an array with one object per row.
  EXPECT_EQ(run_command(dbs, "db_exec", {{"handle", handle}, {"sql", "CREATE TABLE t(x)"}}),
            nullptr);
  EXPECT_EQ(run_command(dbs, "db_run",
                        {{"handle", 1}, {"sql", "INSERT INTO t VALUES (?)"}, {"params", {"a"}}}),
            json::parse(R"({"changes": 1})"));
  // An empty parameter list is spelled json::array() so that it is surely an array; db_all refuses
  // other types for params.
  EXPECT_EQ(run_command(dbs, "db_all",
                        {{"handle", 1}, {"sql", "SELECT x FROM t"}, {"params", json::array()}}),
            json::parse(R"([{"x": "a"}])"));
  EXPECT_EQ(run_command(dbs, "db_close", {{"handle", 1}}), nullptr);
  EXPECT_EQ(failure("db_exec", {{"handle", 1}, {"sql", "SELECT 1"}}),
            "Conexão 1 não existe (ou já foi fechada)");
  EXPECT_EQ(failure("db_query", json::object()), "Comando desconhecido: db_query");
}

// A handle must be an integer that fits 32 unsigned bits, so -1, 1.5, the string "1" and
// 4294967296, one past the top, get the same message. A missing argument is reported differently
// from one of the wrong type.
TEST_F(CommandsTest, MissingOrWronglyTypedArgumentsAreNamed) {
  struct Case {
    const char* command;
    const char* args;
    const char* text;
  } cases[] = {
      {"open_pack", "{}", "Falta o argumento \"id\"."},
      {"open_pack", R"({"id": 5})", "O argumento \"id\" deve ser um texto."},
      {"db_exec", R"({"sql": "SELECT 1"})", "Falta o argumento \"handle\"."},
      {"db_exec", R"({"handle": "1", "sql": "x"})",
       "O argumento \"handle\" deve ser um número inteiro de 0 a 4294967295."},
      {"db_exec", R"({"handle": -1, "sql": "x"})",
       "O argumento \"handle\" deve ser um número inteiro de 0 a 4294967295."},
      {"db_exec", R"({"handle": 4294967296, "sql": "x"})",
       "O argumento \"handle\" deve ser um número inteiro de 0 a 4294967295."},
      {"db_exec", R"({"handle": 1.5, "sql": "x"})",
       "O argumento \"handle\" deve ser um número inteiro de 0 a 4294967295."},
      {"db_exec", R"({"handle": 1})", "Falta o argumento \"sql\"."},
      {"db_run", R"({"handle": 1, "sql": "x"})", "Falta o argumento \"params\"."},
      {"db_all", R"({"handle": 1, "sql": "x", "params": {"a": 1}})",
       "O argumento \"params\" deve ser uma lista."},
      {"download_pack", R"({"id": "nvi", "url": "https://x/y"})", "Falta o argumento \"sha256\"."},
      {"open_user", "[]", "Os argumentos do comando devem ser um objeto JSON."},
      {"db_close", "7", "Os argumentos do comando devem ser um objeto JSON."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure(c.command, json::parse(c.args)), c.text) << c.command << " " << c.args;
  // open_user would create this folder, so its absence shows that arguments are checked before a
  // command does any work.
  EXPECT_FALSE(fs::exists(data()));
}

// Runs the built `kalamo` program with standard input from a file; returns standard output.
std::string run_kalamo(const fs::path& dir, const std::string& args, const std::string& input,
                       int* status) {
  // Input goes through a file, so the shell command needs no quoting for the JSON lines. Paths are
  // put in single quotes below, but args is inserted as it is, so callers quote their own paths
  // and JSON.
  testing::write_file(dir / "in.txt", input);
  const std::string command = std::string("'") + KALAMO_BINARY + "' " + args + " < '" +
                              (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() +
                              "' 2> '" + (dir / "err.txt").string() + "'";
  *status = std::system(command.c_str());
  // Each run overwrites out.txt and err.txt, so a caller interested in the error text must read it
  // before the next run.
  return testing::read_file(dir / "out.txt");
}

// The handle opened by the first line is used by later ones, which works only because a single
// process answers them all. A bad line gets an error reply and the lines after it still run.
TEST_F(CommandsTest, HostVerbRunsJsonLinesInOneProcess) {
  const json handle1 = {{"handle", 1}};
  std::string input;
  for (const json& request : {
           json{{"cmd", "open_user"}, {"args", json::object()}},
           json{{"cmd", "db_exec"}, {"args", {{"handle", 1}, {"sql", "CREATE TABLE t(x)"}}}},
           json{{"cmd", "db_run"},
                {"args", {{"handle", 1}, {"sql", "INSERT INTO t VALUES (?)"}, {"params", {"ç"}}}}},
           json{{"cmd", "db_all"},
                {"args", {{"handle", 1}, {"sql", "SELECT x FROM t"}, {"params", json::array()}}}},
           json{{"cmd", "abrir"}},
           json("isto não é um pedido"),
           json{{"cmd", "db_close"}, {"args", handle1}},
           json{{"cmd", "db_exec"}, {"args", {{"handle", 1}, {"sql", "SELECT 1"}}}},
       })
    input += request.dump() + "\n";
  input.insert(input.find('\n') + 1, "\n");  // blank lines are skipped
  // Appended raw, because dump() would turn it into a valid JSON string. The request list already
  // holds such a string, which parses but is not an object.
  input += "isto não é JSON\n";

  int status = -1;
  const std::string out =
      run_kalamo(tmp_.path(), "--data-dir '" + data().string() + "' host -", input, &status);
  // Failed requests are reported in their replies and leave the exit status at zero.
  EXPECT_EQ(status, 0);
  std::vector<json> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(json::parse(line));
  // Eight requests and the unparsable line each get one reply, and the blank line gets none. The
  // assertion must stop the test here, as the checks below index up to 8.
  ASSERT_EQ(lines.size(), 9u) << out;
  EXPECT_EQ(lines[0], json::parse(R"({"ok": 1})"));
  EXPECT_EQ(lines[1], json::parse(R"({"ok": null})"));
  EXPECT_EQ(lines[2], json::parse(R"({"ok": {"changes": 1}})"));
  // The non-ASCII letter survives the way in through a bound parameter and back out.
  EXPECT_EQ(lines[3], json::parse(R"({"ok": [{"x": "ç"}]})"));
  EXPECT_EQ(lines[4], json::parse(R"({"error": "Comando desconhecido: abrir"})"));
  EXPECT_TRUE(lines[5].contains("error"));
  EXPECT_EQ(lines[6], json::parse(R"({"ok": null})"));
  EXPECT_EQ(lines[7], json({{"error", "Conexão 1 não existe (ou já foi fechada)"}}));
  EXPECT_TRUE(lines[8].contains("error"));
}

// Given a command name instead of "-", the verb prints the bare result without the "ok" wrapper. A
// failure prints nothing to standard output, sends plain text to standard error and exits with a
// nonzero status.
TEST_F(CommandsTest, HostVerbRunsOneCommandFromTheCommandLine) {
  int status = -1;
  const std::string dir = "--data-dir '" + data().string() + "' ";
  // Dumping the path as JSON adds the quotes and escapes that the program prints.
  EXPECT_EQ(run_kalamo(tmp_.path(), dir + "host data_dir_path", "", &status),
            json(data().string()).dump() + "\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run_kalamo(tmp_.path(), dir + "host list_packs '{}'", "", &status), "[]\n");
  EXPECT_EQ(run_kalamo(tmp_.path(), dir + "host open_pack '{\"id\": \"nvi\"}'", "", &status), "");
  EXPECT_NE(status, 0);
  EXPECT_EQ(testing::read_file(tmp_ / "err.txt"), "Pacote não encontrado: nvi\n");
}

}  // namespace
}  // namespace kalamo::host
