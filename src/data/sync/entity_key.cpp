/*
 * Joins a record's identity fields to the prefix of its collection. Each overload passes a fixed
 * index into kCollections, so reordering that table without changing the numbers here would give
 * records another collection's prefix.
 */
#include "data/sync/entity_key.h"

#include "data/sync/collections.h"

namespace kalamo::data {

namespace {

// "{prefix}:{identity}" with the prefix of the collection at `index` in kCollections.
std::string keyOf(std::size_t index, const std::string& identity) {
  return std::string(kCollections[index].keyPrefix) + ":" + identity;
}

}  // namespace

std::string entityKey(const SyncNote& r) { return keyOf(0, r.id); }
std::string entityKey(const SyncMark& r) {
  // The colour is no part of the key: "mark:43:3:16:underline" names the same mark whatever its
  // colour.
  return keyOf(1, std::to_string(r.book) + ":" + std::to_string(r.chapter) + ":" +
                      std::to_string(r.verse) + ":" + r.style);
}
std::string entityKey(const SyncTextMark& r) { return keyOf(2, r.id); }
std::string entityKey(const SyncPref& r) { return keyOf(3, r.key); }
std::string entityKey(const SyncPlan& r) { return keyOf(4, r.planId); }
std::string entityKey(const SyncPlanDay& r) {
  return keyOf(5, r.planId + ":" + std::to_string(r.day));
}
std::string entityKey(const SyncAttachment& r) { return keyOf(6, r.id); }
std::string entityKey(const SyncInk& r) { return keyOf(7, r.id); }

}  // namespace kalamo::data
