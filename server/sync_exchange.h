#pragma once
// The sync exchange, POST /v1/sync: {since, changes?} → {accepted, changes, cursor, more}.
//
// The pushed change set is checked by the same validator the program uses for sync files; one
// invalid record refuses the whole set, and so does a record stamped more than 24 hours after
// the server's clock (422 "stamp-ahead"). It is read and stored in batches (change_stream.h), so
// a large push takes a few times one batch in memory besides its body. Per user and entity key the
// server keeps the record with the newest `updatedAt` (on a tie the stored copy stays), all in one
// transaction. Every stored change takes the next number of the user's sequence; the numbers are
// handed out while the user's row is locked, so changes commit in sequence order and a reader's
// cursor never passes a number that commits later. The answer lists, in pages, the user's changes
// after `since` that the calling session did not push itself.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/accounts.h"
#include "server/caller.h"
#include "server/change_stream.h"
#include "server/sql.h"

namespace kalamo::server {

class SyncExchange {
 public:
  SyncExchange(Database& db, Clock clock, std::size_t pageSize = 1000);
  // `body`: the request's JSON text; the answer's JSON text.
  std::string exchange(const Caller& caller, std::string_view body);

 private:
  struct Pushed {
    std::int64_t accepted = 0;
    std::vector<std::vector<Row>> page;  // the answers to `then`
  };
  // Stores the change set; `then` (the page to answer with) goes with its COMMIT.
  Pushed push(Connection& c, const Caller& caller, std::string_view body, const SyncFrame& frame,
              std::vector<Statement> then);
  // The statements that read one page after `from` (in one transaction): the user's last
  // number, then the records.
  std::vector<Statement> pageRead(const Caller& caller, std::int64_t from) const;
  std::vector<std::vector<Row>> readPage(Connection& c, const Caller& caller,
                                         std::int64_t from) const;
  // The answer's JSON text from the rows of pageRead.
  std::string answer(Connection& c, const Caller& caller, std::int64_t since, std::int64_t accepted,
                     std::vector<std::vector<Row>> page);

  Database& db_;
  Clock clock_;
  std::size_t pageSize_;
};

}  // namespace kalamo::server
