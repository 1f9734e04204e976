#pragma once
// The entity key of a sync record: its collection and identity as one text, the same on every
// device and on the server ("note:{id}", "mark:{book}:{chapter}:{verse}:{style}", "text:{id}",
// "pref:{key}", "plan:{planId}", "planday:{planId}:{day}", "attachment:{id}", "ink:{id}").

#include <string>

#include "data/sync/sync_records.h"

namespace kalamo::data {

std::string entityKey(const SyncNote& r);
std::string entityKey(const SyncMark& r);
std::string entityKey(const SyncTextMark& r);
std::string entityKey(const SyncInk& r);
std::string entityKey(const SyncPref& r);
std::string entityKey(const SyncPlan& r);
std::string entityKey(const SyncPlanDay& r);
std::string entityKey(const SyncAttachment& r);

}  // namespace kalamo::data
