/*
 * Moves list nodes between the cache and the caller's slot by splicing, so a statement has one
 * holder at a time and its text is not copied.
 */
#include "host/statement_cache.h"

namespace kalamo::host {

StatementCache::~StatementCache() {
  for (Entry& e : entries_) sqlite3_finalize(e.stmt);
}

StatementCache::Slot StatementCache::take(std::string_view sql) {
  Slot slot;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->sql == sql) {
      slot.splice(slot.end(), entries_, it);
      break;
    }
  }
  return slot;
}

void StatementCache::put(Slot&& slot) {
  entries_.splice(entries_.begin(), slot);
  // With capacity 0 the statement just returned is finalized at once.
  while (entries_.size() > capacity_) {
    sqlite3_finalize(entries_.back().stmt);
    entries_.pop_back();
  }
}

}  // namespace kalamo::host
