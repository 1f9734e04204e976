/*
 * Joins a collection prefix and the identity fields with colons; the stamp and the content stay
 * out, so every version of a record, its tombstone included, has the same key.
 */
#include "data/sync/entity_key.h"

namespace kalamo::data {

std::string entityKey(const SyncNote& r) { return "note:" + r.id; }
std::string entityKey(const SyncMark& r) {
  // The color is left out, so recoloring an underline on 43 3:16 keeps the key
  // mark:43:3:16:underline.
  return "mark:" + std::to_string(r.book) + ":" + std::to_string(r.chapter) + ":" +
         std::to_string(r.verse) + ":" + r.style;
}
std::string entityKey(const SyncTextMark& r) { return "text:" + r.id; }
std::string entityKey(const SyncInk& r) { return "ink:" + r.id; }
std::string entityKey(const SyncPref& r) { return "pref:" + r.key; }
std::string entityKey(const SyncPlan& r) { return "plan:" + r.planId; }
std::string entityKey(const SyncPlanDay& r) {
  return "planday:" + r.planId + ":" + std::to_string(r.day);
}
std::string entityKey(const SyncAttachment& r) { return "attachment:" + r.id; }

}  // namespace kalamo::data
