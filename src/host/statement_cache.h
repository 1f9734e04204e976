#pragma once
// A small least-recently-used cache of compiled statements keyed by SQL text. A statement is
// taken out while it runs and put back afterwards; the cache finalizes what it evicts or still
// holds when it goes away.

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>

namespace kalamo::host {

class StatementCache {
 public:
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt;
  };
  // Holds at most one entry: the statement taken out, ready to be put back without allocating.
  using Slot = std::list<Entry>;

  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The cached statement for `sql`, moved out of the cache; empty on a miss.
  Slot take(std::string_view sql);
  // Makes the slot's statement the most recently used one, finalizing the least recently used
  // statement beyond the capacity.
  void put(Slot&& slot);
  std::size_t size() const { return entries_.size(); }

 private:
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace kalamo::host
