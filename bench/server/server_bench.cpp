// kalamo-server under load, every request over loopback HTTP to kalamo-server processes:
//
//   kalamo_server_bench sync DATABASE [SERVERS] [DEVICES]
//                                                 DEVICES devices at once (default 200), each 20
//                                                 exchanges of 1-50 records, spread over SERVERS
//                                                 processes (default 1): exchanges/s, p50, p99
//   kalamo_server_bench push DATABASE [CLIENTS]   CLIENTS accounts (default 16) pushing 20 notes
//                                                 and pulling, back to back for 15 s: pushes/s
//                                                 (compare with pgbench.sh, the same SQL)
//   kalamo_server_bench first-sync DATABASE       one push of 50,000 records, then a new
//                                                 device's first pull of all of them
//   kalamo_server_bench uploads DATABASE          peak resident memory for 1, 5 and 20
//                                                 parallel 15 MiB attachment uploads
//   kalamo_server_bench synthesis DATABASE        median time to synthesise a 200-character
//                                                 chunk with each preset voice (espeak-ng)
//
// DATABASE is sqlite:PATH or postgresql://... (an empty database). Bounded in count; loopback only.

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// kalamo-server on a port it picks itself ("--listen 127.0.0.1:0"), read from its first line.
class ServerProcess {
 public:
  // Forks and runs the server with its standard error tied to a pipe, then blocks until the first
  // line has arrived and yields a port. Once the constructor returns, port() is therefore usable
  // at once. A server that does not start ends the whole benchmark with status 1.
  explicit ServerProcess(const std::string& database, bool voiceTestMode = false) {
    // Every device here comes from 127.0.0.1: exempt it from the per-address connection cap.
    int out[2];
    // The pipe has to exist before the fork so that both processes hold it: the child writes its
    // log into out[1], the parent reads it from out[0].
    if (::pipe(out) != 0) std::exit(1);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::close(out[1]);
      // The array only borrows its texts; `database` outlives it because execv replaces the
      // child's image within this same call.
      std::vector<const char*> argv = {"kalamo-server", "--database",  database.c_str(),
                                       "--listen",      "127.0.0.1:0", "--trusted-proxy",
                                       "127.0.0.1"};
      if (voiceTestMode) argv.push_back("--voice-test-mode");
      // execv finds the end of the arguments by this null pointer, so it has to stay last, after
      // the optional flag.
      argv.push_back(nullptr);
      ::execv(KALAMO_SERVER_BIN, const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    // Stops at the first newline, or at end of file when the child exits early. End of file can
    // only be seen because the parent has closed its own copy of out[1] above; with that copy
    // open, a failed start would block here for good.
    for (char ch; line.find('\n') == std::string::npos && ::read(out[0], &ch, 1) == 1;) line += ch;
    const auto colon = line.find(':', line.find("listening on"));
    port_ = colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
    // Covers both failures: -1 when no colon was found and 0 when atoi met no number.
    if (port_ <= 0) {
      std::cerr << "kalamo-server did not start: " << line;
      std::exit(1);
    }
    // The access log goes on through the pipe: read it away.
    drain_ = std::thread([fd = out[0]] {
      // The content is thrown away; what matters is that the pipe never fills up, since a full
      // pipe would block the server in its next log write. The loop ends when the server has
      // exited and the write end is closed.
      char buffer[4096];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
      ::close(fd);
    });
  }
  ~ServerProcess() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // Has to follow the kill: the thread leaves its read loop only at end of file, so joining
    // while the server still runs would wait forever.
    drain_.join();
  }
  int port() const { return port_; }
  // Peak resident memory so far, in KiB (VmHWM).
  long peakKiB() const {
    // The line has the form "VmHWM:   12345 kB". substr(6) drops the label with its colon, and
    // stol skips the blanks and stops before the unit, giving 12345.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    // Reached when the status file cannot be read or has no such line.
    return -1;
  }

 private:
  pid_t pid_;
  int port_ = -1;
  // Started as the constructor's last step, so a fully built object has a joinable thread and the
  // destructor can join it without a check.
  std::thread drain_;
};

// Sends one request on a connection of its own and returns the parsed answer. Anything other than
// status 200 ends the whole program, even from a client thread, so callers use the result without
// checking it.
json post(int port, const std::string& path, const json& body, const std::string& token = {}) {
  httplib::Client c("127.0.0.1", port);
  c.set_tcp_nodelay(true);  // as curl does: the body does not wait for an ACK
  c.set_read_timeout(300, 0);
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  auto r = c.Post(path, h, body.dump(), "application/json");
  // `r` is false when no HTTP answer came at all, so it is tested before the status is read.
  if (!r || r->status != 200) {
    std::cerr << path << " failed: " << (r ? r->body : "no answer") << '\n';
    std::exit(1);
  }
  return json::parse(r->body);
}

// Registers the account or signs in to an existing one, and returns the session token from the
// answer. An account is registered once; its further devices pass create = false and get tokens of
// their own.
std::string signIn(int port, const std::string& email, bool create) {
  return post(port, create ? "/v1/auth/register" : "/v1/auth/login",
              {{"email", email}, {"password", "senha-de-bench"}})["token"];
}

// Builds one complete note record. `at` becomes both the creation and the update time, so sending
// the same id again with a larger `at` stands for a later edit of that note.
json note(const std::string& id, std::int64_t at) {
  return {{"id", id},          {"book", 43},
          {"chapter", 3},      {"verseStart", 16},
          {"verseEnd", 16},    {"body", "Porque Deus amou o mundo de tal maneira " + id},
          {"kind", "note"},    {"eventDate", nullptr},
          {"source", nullptr}, {"createdAt", at},
          {"updatedAt", at},   {"deletedAt", nullptr}};
}

json changes(const std::vector<json>& notes) {
  return {{"format", "kalamo-sync"}, {"version", 1}, {"notes", notes}};
}

// Takes the vector by value because it sorts it; the caller's order is kept. `v` must not be
// empty. With 4,000 values p = 0.5 reads index 2000, while p = 1.0 would give 4000 and is held to
// the last index, 3999.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// Device d uses account d % 20 and server d % servers: with 2 servers, device 27 is account u7 on
// the second process. By default ten devices share an account, so a device may also pull what the
// others pushed. `servers` must be at least 1.
int syncLoad(const std::string& database, int servers, int kDevices) {
  constexpr int kExchanges = 20, kUsers = 20;
  const int kClients = kDevices;  // every device at once
  std::vector<std::unique_ptr<ServerProcess>> procs;
  for (int i = 0; i < servers; ++i) procs.push_back(std::make_unique<ServerProcess>(database));
  std::vector<std::string> tokens(kDevices);
  // Accounts are registered through the first process alone, and devices then sign in through
  // their own process; this works because the processes share one database. All of it happens
  // before the clock starts.
  for (int u = 0; u < kUsers; ++u)
    signIn(procs[0]->port(), "u" + std::to_string(u) + "@b.org", true);
  for (int d = 0; d < kDevices; ++d)
    tokens[d] =
        signIn(procs[d % servers]->port(), "u" + std::to_string(d % kUsers) + "@b.org", false);

  // Hands out device numbers: next++ is atomic, so each device is run by exactly one thread. A
  // thread that finishes early may take another, and a late one may find none left.
  std::atomic<int> next = 0;
  std::mutex m;
  std::vector<double> latencies;
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      // Seeded with the thread number, so a thread draws the same sequence in every run.
      std::mt19937 rng(t);
      std::vector<double> mine;
      for (int d; (d = next++) < kDevices;) {
        const int port = procs[d % servers]->port();
        std::int64_t cursor = 0;
        for (int e = 0; e < kExchanges; ++e) {
          std::vector<json> notes;
          // Draws 1 to 50 notes from 200 ids per device, so ids recur and the load mixes new notes
          // with edits. The times grow between exchanges because n stays below 1000: exchange 0
          // ends at 1,000,050 at the latest and exchange 1 starts at 1,001,001 at the earliest.
          for (int n = 1 + rng() % 50; n > 0; --n)
            notes.push_back(note("d" + std::to_string(d) + "-" + std::to_string(rng() % 200),
                                 1'000'000 + e * 1000 + n));
          // The notes are built before this point; the measured time covers the push and every
          // further page pulled until the device is up to date.
          const auto t0 = Clock::now();
          json answer =
              post(port, "/v1/sync", {{"since", cursor}, {"changes", changes(notes)}}, tokens[d]);
          // The answer to the push is itself the first page, so its cursor is taken before asking
          // for more. The follow-up requests carry no changes, and the last cursor starts the next
          // exchange.
          while (true) {
            cursor = answer["cursor"];
            if (!answer["more"].get<bool>()) break;
            answer = post(port, "/v1/sync", {{"since", cursor}}, tokens[d]);
          }
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
      }
      // Each thread collects into its own vector and takes the lock once at its end, so the
      // measured exchanges do not wait for one another here.
      std::lock_guard lock(m);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  for (auto& c : clients) c.join();
  // Taken after the last join, so the rate covers the whole run, including the tail in which only
  // the slowest devices are still working.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "sync: " << latencies.size() << " exchanges by " << kDevices << " devices on "
            << servers << " server process(es), " << kClients
            << " client threads: " << latencies.size() / seconds << " exchanges/s, p50 "
            << percentile(latencies, 0.5) << " ms, p99 " << percentile(latencies, 0.99) << " ms\n";
  return 0;
}

// Every client has its own account, so equal note ids such as "n-7" in two threads are different
// records. Unlike post(), each thread keeps one connection for all its pushes, which leaves the
// connection set-up out of the latencies.
int pushRate(const std::string& database, int clients) {
  constexpr double kSeconds = 15;
  ServerProcess server(database);
  std::vector<std::string> tokens;
  for (int c = 0; c < clients; ++c)
    tokens.push_back(signIn(server.port(), "p" + std::to_string(c) + "@b.org", true));
  std::atomic<bool> done = false;
  std::mutex m;
  std::vector<double> latencies;
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      std::mt19937 rng(c);
      std::vector<double> mine;
      httplib::Client client("127.0.0.1", server.port());
      client.set_tcp_nodelay(true);  // as curl does: the body does not wait for an ACK
      client.set_read_timeout(60, 0);
      client.set_keep_alive(true);
      const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[c]}};
      std::int64_t cursor = 0;
      // The first thread to pass 15 s sets `done`; the others finish the push they are in and then
      // stop. A round adds 100 to the times and n stays below 20, so a later round's notes are
      // newer.
      for (int round = 0; !done; ++round) {
        std::vector<json> notes;
        for (int n = 0; n < 20; ++n)
          notes.push_back(note("n-" + std::to_string(rng() % 200), 1'000'000 + round * 100 + n));
        const auto t0 = Clock::now();
        auto r = client.Post("/v1/sync", auth,
                             json{{"since", cursor}, {"changes", changes(notes)}}.dump(),
                             "application/json");
        if (!r || r->status != 200) {
          std::cerr << "push failed: " << (r ? r->body : "no answer") << '\n';
          std::exit(1);
        }
        // Parsing comes before the clock is read, so the latency includes it, as it does in
        // syncLoad().
        cursor = json::parse(r->body)["cursor"];
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (std::chrono::duration<double>(Clock::now() - start).count() > kSeconds) done = true;
      }
      std::lock_guard lock(m);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  for (auto& t : threads) t.join();
  // The measured span is used for the rate instead of kSeconds, since the pushes in flight at the
  // end run past the 15 s.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "push: " << clients << " clients, " << latencies.size() << " pushes of 20 notes in "
            << seconds << " s: " << latencies.size() / seconds << " pushes/s, p50 "
            << percentile(latencies, 0.5) << " ms, p99 " << percentile(latencies, 0.99) << " ms\n";
  return 0;
}

// The push goes through its own client, not post(), so that the JSON text is ready before the
// clock starts and only the request itself is timed.
int firstSync(const std::string& database) {
  ServerProcess server(database);
  const std::string token = signIn(server.port(), "first@b.org", true);
  std::vector<json> notes;
  for (int i = 0; i < 50'000; ++i) notes.push_back(note("n-" + std::to_string(i), 1'000'000 + i));
  const std::string body = json{{"since", 0}, {"changes", changes(notes)}}.dump();
  httplib::Client c("127.0.0.1", server.port());
  c.set_tcp_nodelay(true);  // as curl does: the body does not wait for an ACK
  c.set_read_timeout(300, 0);
  const auto t0 = Clock::now();
  auto r = c.Post("/v1/sync", {{"Authorization", "Bearer " + token}}, body, "application/json");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  if (!r || r->status != 200) return 1;
  std::cout << "first sync: 50000 records (" << body.size() / 1e6 << " MB) accepted "
            << json::parse(r->body)["accepted"] << " in " << ms << " ms\n";

  // A second device of the account pulls everything, page after page.
  const std::string other = signIn(server.port(), "first@b.org", false);
  const auto p0 = Clock::now();
  std::int64_t cursor = 0;
  std::size_t pulled = 0, pages = 0;
  // Starts from cursor 0 to receive everything. `pages` is raised after each body, so the final
  // page, the one with "more" false, is counted too.
  for (bool more = true; more; ++pages) {
    const json page = post(server.port(), "/v1/sync", {{"since", cursor}}, other);
    pulled += page["changes"]["notes"].size();
    cursor = page["cursor"];
    more = page["more"];
  }
  std::cout << "first pull: " << pulled << " records in " << pages << " pages in "
            << std::chrono::duration<double, std::milli>(Clock::now() - p0).count() << " ms\n";
  return 0;
}

// One server serves all three rounds and its peak can only rise, so the rounds go from 1 to 20
// uploads: in the opposite order the largest round would hide the smaller ones.
int uploads(const std::string& database) {
  ServerProcess server(database);
  const std::string token = signIn(server.port(), "files@b.org", true);
  const std::string bytes(15 * 1024 * 1024, 'k');
  std::cout << "uploads: idle server peak " << server.peakKiB() / 1024 << " MiB\n";
  int round = 0;
  for (int parallel : {1, 5, 20}) {
    std::vector<std::thread> t;
    for (int i = 0; i < parallel; ++i)
      t.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", server.port());
        c.set_tcp_nodelay(true);  // as curl does: the body does not wait for an ACK
        c.set_write_timeout(300, 0);
        c.set_read_timeout(300, 0);
        // Round and index make each name unique, for example upload-1-3, so all 26 uploads store
        // separate attachments. `round` is captured by reference and changes only after the joins.
        auto r = c.Put("/v1/attachments/upload-" + std::to_string(round) + "-" + std::to_string(i),
                       {{"Authorization", "Bearer " + token}}, bytes, "application/octet-stream");
        // A failed upload is reported but does not stop the round.
        if (!r || r->status != 204) std::cerr << "upload failed\n";
      });
    for (auto& x : t) x.join();
    ++round;
    std::cout << "uploads: after " << parallel << " parallel 15 MiB uploads, server peak "
              << server.peakKiB() / 1024 << " MiB\n";
  }
  return 0;
}

// Romanos 8:1-2 in each preset language, cut by chunk200() to a chunk as the listen player sends
// it.
const std::map<std::string, std::string> kChunks = {
    {"pt",
     "Portanto, agora nenhuma condenação há para os que estão em Cristo Jesus, que não andam "
     "segundo a carne, mas segundo o Espírito. Porque a lei do Espírito de vida, em Cristo Jesus, "
     "me livrou da lei do pecado e da morte."},
    {"en",
     "There is therefore now no condemnation to them which are in Christ Jesus, who walk not "
     "after the flesh, but after the Spirit. For the law of the Spirit of life in Christ Jesus "
     "hath "
     "made me free from the law of sin and death."},
    {"es",
     "Ahora, pues, ninguna condenación hay para los que están en Cristo Jesús, los que no andan "
     "conforme a la carne, sino conforme al Espíritu. Porque la ley del Espíritu de vida en Cristo "
     "Jesús me ha librado de la ley del pecado y de la muerte."},
    {"it",
     "Non v'è dunque ora alcuna condanna per quelli che sono in Cristo Gesù; perché la legge "
     "dello Spirito della vita in Cristo Gesù mi ha affrancato dalla legge del peccato e della "
     "morte. Perché quel che era impossibile alla legge."},
};

// Characters as the page counts them (UTF-16 code units; these texts have no surrogates).
std::size_t characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so each character counts
    // once by its first byte: "há" is three bytes and gives 2.
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
}

// The longest run of whole words of `text` within 200 characters.
std::string chunk200(const std::string& text) {
  std::string out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(' ', from);
    if (end == std::string::npos) end = text.size();
    // Tries the text with one more word before accepting it. The cut falls at a space or at the
    // end of the text, so no multi-byte character is split.
    const std::string next = (out.empty() ? "" : out + " ") + text.substr(from, end - from);
    // Leaves `out` as it was before the word that went over the limit. A first word longer than
    // 200 characters would give an empty chunk.
    if (characters(next) > 200) break;
    out = next;
    // Steps over the space; after the last word this lies past the end and the loop stops.
    from = end + 1;
  }
  return out;
}

int synthesis(const std::string& database) {
  constexpr int kRuns = 30;
  // The order matters: the first pass registers the account and the second, on a new server over
  // the same database, signs in to it. The server of one pass is stopped before the next starts.
  for (const bool testMode : {false, true}) {
    ServerProcess server(database, testMode);
    httplib::Client c("127.0.0.1", server.port());
    c.set_tcp_nodelay(true);  // as curl does: the body does not wait for an ACK
    c.set_read_timeout(60, 0);
    // Signed in: without a session an address may speak only a few texts a minute.
    c.set_bearer_token_auth(signIn(server.port(), "voz@b.org", !testMode));
    const auto status = c.Get("/v1/voice/status");
    std::cout << "synthesis: server " << (status ? status->body : "no answer") << '\n';
    const auto voices = c.Get("/v1/voice/voices");
    if (!voices || voices->status != 200) return 1;
    const json lists = json::parse(voices->body);
    for (const json& preset : lists["presets"]) {
      const std::string lang = preset["language"];
      // at() throws for a language missing from kChunks, so every preset language the server lists
      // needs a text there.
      const std::string chunk = chunk200(kChunks.at(lang));
      const json body = {{"text", chunk}, {"profileId", preset["id"]}, {"language", lang}};
      std::vector<double> ms;
      std::size_t bytes = 0;
      // Makes 32 calls per voice, of which the last 30 are kept.
      for (int i = 0; i < kRuns + 2; ++i) {
        const auto start = Clock::now();
        const auto r = c.Post("/v1/voice/synthesize", body.dump(), "application/json");
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!r || r->status != 200) {
          std::cerr << "synthesize failed: " << (r ? r->body : "no answer") << '\n';
          return 1;
        }
        bytes = r->body.size();
        if (i >= 2) ms.push_back(took);  // the first two warm espeak-ng up
      }
      std::sort(ms.begin(), ms.end());
      // With 30 sorted values the median printed is ms[15], the upper of the two middle ones. The
      // size is that of the last answer.
      std::cout << "synthesis" << (testMode ? " (--voice-test-mode)" : "") << ": "
                << preset["id"].get<std::string>() << ", " << characters(chunk) << " characters -> "
                << bytes / 1024 << " KiB WAV: median " << ms[ms.size() / 2] << " ms, min "
                << ms.front() << " ms, max " << ms.back() << " ms (" << kRuns << " runs)\n";
    }
  }
  return 0;
}

}  // namespace

// Returns 2 for missing arguments or an unknown mode; otherwise the chosen benchmark's own result,
// where 1 means a request failed.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: kalamo_server_bench sync|push|first-sync|uploads|synthesis DATABASE "
                 "[SERVERS [DEVICES] | CLIENTS]\n";
    return 2;
  }
  const std::string mode = argv[1], database = argv[2];
  // A count that is not a number becomes 0 through atoi; the defaults apply only when the argument
  // is left out.
  if (mode == "sync")
    return syncLoad(database, argc > 3 ? std::atoi(argv[3]) : 1,
                    argc > 4 ? std::atoi(argv[4]) : 200);
  if (mode == "push") return pushRate(database, argc > 3 ? std::atoi(argv[3]) : 16);
  if (mode == "first-sync") return firstSync(database);
  if (mode == "uploads") return uploads(database);
  if (mode == "synthesis") return synthesis(database);
  return 2;
}
