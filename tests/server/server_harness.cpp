/*
 * Creates the databases, runs the server inside the test process and sends it HTTP requests. A
 * SQLite database is just a path in a temporary folder, while a PostgreSQL one comes from a single
 * cluster that starts on first demand and is stopped by a global test environment after the last
 * test. The server runs on its own thread, and its constructor returns only once it is running.
 * Each request opens its own client and comes back as an Answer, with status 0 standing for no
 * reply.
 */
#include "server/server_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "server/sql.h"

namespace kalamo::testing {

namespace fs = std::filesystem;

std::string backendName(Backend b) { return b == Backend::Sqlite ? "SQLite" : "PostgreSQL"; }

namespace {

// The newest installed PostgreSQL's programs folder, or empty.
fs::path postgresBin() {
  fs::path best;
  std::error_code ec;
  // With the error code passed in, a missing folder gives an empty loop instead of an exception.
  // best ends in bin, so its parent is the version folder that the next entry is compared with: 16
  // replaces 15.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(entry.path() / "bin" / "initdb") && entry.path() > best.parent_path())
      best = entry.path() / "bin";
  return best;
}

// Only wraps the text for the shell and escapes nothing, so it must not contain a single quote.
std::string quote(const std::string& s) { return "'" + s + "'"; }

// One cluster for the whole test program, started at first use.
class Cluster {
 public:
  static Cluster& get() {
    static Cluster cluster;
    return cluster;
  }

  // A new database's address, or none with `problem` saying why.
  std::optional<std::string> newDatabase() {
    // The lock covers both the first start and the counter, so concurrent callers share one
    // cluster and get different names: kalamo_t1, kalamo_t2 and so on.
    std::lock_guard lock(mutex_);
    if (!started_) start();
    if (!problem_.empty()) return std::nullopt;
    const std::string name = "kalamo_t" + std::to_string(++databases_);
    // CREATE DATABASE needs a connection to a database that already exists, and initdb makes the
    // one called postgres.
    server::openPostgres(url("postgres"))->script("CREATE DATABASE " + name);
    return url(name);
  }
  const std::string& problem() const { return problem_; }

  // The immediate mode skips an orderly shutdown, which costs nothing as the data is deleted next.
  // The server must stop before its folder is removed. An empty dir_ means that no folder was made
  // or that it is already gone, so a second call does nothing.
  void stop() {
    std::lock_guard lock(mutex_);
    if (dir_.empty()) return;
    run(quote((bin_ / "pg_ctl").string()) + " -D " + quote((dir_ / "data").string()) +
        " -m immediate stop");
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }

 private:
  std::string url(const std::string& db) const {
    // With no host before the path and a folder as the host parameter, the client library connects
    // through the Unix socket in that folder, the one given to the server with -k.
    return "postgresql:///" + db + "?host=" + dir_.string() + "&user=postgres";
  }

  // PostgreSQL refuses to run as root: as root the programs run as the user nobody.
  int run(const std::string& command) const {
    const std::string as = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
    // Changes folder first because the user nobody may have no access to the directory the tests
    // were started from.
    const std::string line = "cd " + quote(dir_.string()) + " && " + as + command + " >>" +
                             quote((dir_ / "setup.log").string()) + " 2>&1";
    return std::system(line.c_str());
  }

  void start() {
    // Set before anything can fail, so a failed start is not tried again: later calls find
    // problem_ filled and report the same reason.
    started_ = true;
    bin_ = postgresBin();
    if (bin_.empty()) {
      problem_ = "PostgreSQL is not installed (no initdb under /usr/lib/postgresql): skipped";
      return;
    }
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kalamo-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
      problem_ = "cannot create a folder for the PostgreSQL cluster";
      return;
    }
    dir_ = pattern;
    // mkdtemp gives access to the owner alone, so without this change of owner the programs run as
    // nobody could not write there.
    if (::geteuid() == 0) std::system(("chown nobody " + quote(dir_.string())).c_str());
    const std::string data = quote((dir_ / "data").string());
    // The start is attempted only if initdb succeeded, and -w makes pg_ctl wait until the server
    // is ready. The empty listen_addresses leaves only the Unix socket. Turning off the disk syncs
    // gives up survival of a machine crash for speed; it does not affect tests that kill
    // kalamo-server, since PostgreSQL itself keeps running.
    if (run(quote((bin_ / "initdb").string()) + " -D " + data +
            " -A trust -U postgres --no-sync -E UTF8 --locale=C") != 0 ||
        run(quote((bin_ / "pg_ctl").string()) + " -D " + data + " -l " +
            quote((dir_ / "server.log").string()) + " -w -o \"-k " + dir_.string() +
            " -c listen_addresses='' -c fsync=off -c synchronous_commit=off"
            " -c full_page_writes=off -c max_connections=300\" start") != 0) {
      std::ifstream log(dir_ / "setup.log");
      problem_ = "the throwaway PostgreSQL cluster did not start: " +
                 std::string(std::istreambuf_iterator<char>(log), {});
    }
  }

  std::mutex mutex_;
  bool started_ = false;
  fs::path bin_, dir_;
  std::string problem_;
  int databases_ = 0;
};

class ClusterEnvironment : public ::testing::Environment {
 public:
  // If no test asked for PostgreSQL, this creates the idle Cluster object and stop returns at
  // once.
  void TearDown() override { Cluster::get().stop(); }
};
// Initialised at namespace scope so that it is registered before the tests run. GoogleTest takes
// ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const clusterEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

// The SQLite file lives in this object's dir_, so the object must outlive any server using its
// url. For PostgreSQL exactly one of url_ and skipReason_ is filled.
TestDatabase::TestDatabase(Backend backend) {
  if (backend == Backend::Sqlite) {
    url_ = "sqlite:" + (dir_.path() / "server.db").string();
    return;
  }
  if (auto url = Cluster::get().newDatabase())
    url_ = *url;
  else
    skipReason_ = Cluster::get().problem();
}

std::string Answer::header(const std::string& name) const {
  // The map compares names exactly, so the case must match what the server sent.
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

Answer Api::call(const std::string& method, const std::string& path,
                 const std::optional<std::string>& body, const std::string& token,
                 const std::string& contentType) const {
  // A new client per call leaves no shared connection, so several threads can use the same Api at
  // once.
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  client.set_write_timeout(120, 0);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // GET ignores the body, POST tells an absent body from an empty one, and a method not named here
  // is sent as DELETE.
  httplib::Result result = [&] {
    const std::string text = body.value_or("");
    if (method == "GET") return client.Get(path, headers);
    if (method == "POST")
      return body ? client.Post(path, headers, text, contentType) : client.Post(path, headers);
    if (method == "PUT") return client.Put(path, headers, text, contentType);
    if (method == "PATCH") return client.Patch(path, headers, text, contentType);
    return client.Delete(path, headers, text, contentType);
  }();
  Answer answer;
  if (!result) return answer;
  answer.status = result->status;
  answer.raw = result->body;
  for (const auto& [k, v] : result->headers) answer.headers[k] = v;
  // Parsing without exceptions yields a discarded value for content that is not JSON, such as WAV
  // audio; it becomes null here and the bytes stay in raw.
  answer.body = nlohmann::json::parse(answer.raw, nullptr, false);
  if (answer.body.is_discarded()) answer.body = nullptr;
  return answer;
}

std::pair<std::string, std::string> Api::signUp(const std::string& email,
                                                const std::string& password,
                                                const std::string& device) const {
  const Answer a = json("POST", "/v1/auth/register",
                        {{"email", email}, {"password", password}, {"device", device}});
  EXPECT_EQ(a.status, 200) << a.raw;
  if (a.status != 200) return {};
  return {a.body["token"], a.body["user"]["id"]};
}

std::string Api::login(const std::string& email, const std::string& password,
                       const std::string& device) const {
  const Answer a = json("POST", "/v1/auth/login",
                        {{"email", email}, {"password", password}, {"device", device}});
  EXPECT_EQ(a.status, 200) << a.raw;
  return a.status == 200 ? a.body["token"].get<std::string>() : std::string();
}

TestServer::TestServer(const std::string& databaseUrl,
                       std::function<void(server::ServerOptions&)> tweak) {
  server::ServerOptions options;
  options.database = databaseUrl;
  options.port = 0;
  options.log = nullptr;
  // The lambda holds its own share of the counter, so advance() is seen by the server's next clock
  // reading.
  options.clock = [now = now_] { return now->load(); };
  // Runs after the defaults, so a test can override any of them.
  if (tweak) tweak(options);
  server_ = std::make_unique<server::KalamoServer>(options);
  // Port 0 above asks for a free port, and bind returns the real one. Binding before the thread
  // starts means port_ is set before anyone can ask for it.
  port_ = server_->bind();
  thread_ = std::thread([this] { server_->run(); });
  while (!server_->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  // run() has to be told to stop before the join, or the join would wait forever.
  server_->stop();
  thread_.join();
}

}  // namespace kalamo::testing
