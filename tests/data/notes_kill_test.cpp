// A writer killed in the middle of a burst of notes loses nothing it had committed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "data/repos/notes_repo.h"
#include "notes_support.h"

namespace kalamo::data {
namespace {

// Child side: creates notes until killed, writing each id to `fd` once its transaction is done.
[[noreturn]] void writeNotesForever(int fd) {
  // Nothing may unwind out of here, or the forked copy would carry on running the test program.
  // `_exit` also skips the exit handlers and buffers inherited from the parent.
  try {
    host::Databases databases;
    auto db = DatabaseClient::openUser(databases);
    runMigrations(*db);
    NotesRepo repo(*db);
    for (std::int64_t i = 1;; ++i) {
      NoteInput in{43,
                   3,
                   1 + i % 30,
                   std::nullopt,
                   "rajada número " + std::to_string(i),
                   std::nullopt,
                   std::nullopt,
                   std::nullopt};
      // The id is sent only after create returns, so every id the parent reads belongs to a
      // committed note.
      const std::string line = repo.create(in).id + "\n";
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    }
  } catch (...) {
    _exit(2);
  }
}

TEST(NotesKill, CommittedNotesSurviveAKilledWriter) {
  testing::TempDir dir;
  // Set before the fork, so the writer and the later reopening use the same folder.
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    writeNotesForever(fds[1]);
  }
  ::close(fds[1]);

  std::string received;
  char buf[4096];
  auto lines = [&] { return std::count(received.begin(), received.end(), '\n'); };
  // Waits for 300 ids, so the kill lands in the middle of steady writing.
  while (lines() < 300) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    ASSERT_GT(n, 0) << "the writer stopped early";
    received.append(buf, static_cast<std::size_t>(n));
  }
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Exit codes 2 and 3 mean the writer failed by itself; only death by signal counts here.
  EXPECT_TRUE(WIFSIGNALED(status));
  // Collects ids still in the pipe. The read ends only because both write ends are now closed, the
  // parent's own included.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    received.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);

  std::set<std::string> committed;
  std::istringstream in(received);
  // Each id arrives whole: pipe writes below PIPE_BUF are atomic.
  for (std::string line; std::getline(in, line);) committed.insert(line);

  host::Databases databases;
  auto db = DatabaseClient::openUser(databases);
  runMigrations(*db);
  EXPECT_EQ(schemaVersion(*db), static_cast<std::int64_t>(userMigrations().size()));
  NotesRepo repo(*db);
  for (const std::string& id : committed) {
    const auto note = repo.get(id);
    ASSERT_TRUE(note) << id;
    // The index row is found through `seq`, so a note saved without its index entry would count 0.
    EXPECT_EQ(db->get("SELECT count(*) AS n FROM notes_fts WHERE rowid = "
                      "(SELECT seq FROM notes WHERE id = ?)",
                      {id})
                  ->at("n"),
              1)
        << id;
  }
  testing::expectIndexInvariant(*db);
  // At least, not exactly: the writer may have died after a commit but before sending the id.
  EXPECT_GE(repo.search("rajada", 100000).size(), committed.size());
}

}  // namespace
}  // namespace kalamo::data
