/*
 * Writes each record type as a JSON object. Since ordered_json keeps insertion order, the sequence
 * of assignments is the field order of the file, and moving a line changes the output. Each
 * overload ends with the shared stamp helper, so updatedAt and deletedAt close every record. The
 * JSON library finds these overloads by argument type when a record, or a vector of them, is
 * assigned to a JSON value.
 */
#include "data/sync/sync_records.h"

namespace kalamo::data {

using nlohmann::ordered_json;

namespace {

template <class T>
ordered_json orNull(const std::optional<T>& value) {
  // Both branches are spelled as ordered_json because the conditional operator needs a common
  // type.
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

void putStamp(ordered_json& j, const SyncStamp& s) {
  j["updatedAt"] = s.updatedAt;
  // Written as null for a live record and never left out, because the reader refuses a record
  // without this key.
  j["deletedAt"] = orNull(s.deletedAt);
}

}  // namespace

void to_json(ordered_json& j, const SyncNote& r) {
  // Starting from an empty object drops whatever j held, so no old key survives or upsets the
  // order.
  j = ordered_json::object();
  j["id"] = r.id;
  j["book"] = r.book;
  j["chapter"] = r.chapter;
  j["verseStart"] = r.verseStart;
  j["verseEnd"] = r.verseEnd;
  j["body"] = r.body;
  j["kind"] = r.kind;
  j["eventDate"] = orNull(r.eventDate);
  j["source"] = orNull(r.source);
  j["createdAt"] = r.createdAt;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncMark& r) {
  j = ordered_json::object();
  j["book"] = r.book;
  j["chapter"] = r.chapter;
  j["verse"] = r.verse;
  j["style"] = r.style;
  j["color"] = r.color;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncTextMark& r) {
  j = ordered_json::object();
  j["id"] = r.id;
  j["book"] = r.book;
  j["chapter"] = r.chapter;
  j["verse"] = r.verse;
  j["translationId"] = r.translationId;
  j["start"] = r.start;
  j["end"] = r.end;
  j["quote"] = r.quote;
  j["style"] = r.style;
  j["color"] = r.color;
  // Fields::at reads an absent key as null, so an unset style comes back unset.
  if (r.lineStyle) j["lineStyle"] = *r.lineStyle;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncInk& r) {
  j = ordered_json::object();
  j["id"] = r.id;
  j["book"] = r.book;
  j["chapter"] = r.chapter;
  j["verse"] = r.verse;
  j["kind"] = r.kind;
  j["color"] = r.color;
  // A double keeps its decimal form, so a width of 2 is written as 2.0.
  j["width"] = r.width;
  j["data"] = r.data;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncPref& r) {
  j = ordered_json::object();
  j["key"] = r.key;
  j["value"] = r.value;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncPlan& r) {
  j = ordered_json::object();
  j["planId"] = r.planId;
  j["startedOn"] = r.startedOn;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncPlanDay& r) {
  j = ordered_json::object();
  j["planId"] = r.planId;
  j["day"] = r.day;
  j["readOn"] = r.readOn;
  putStamp(j, r.stamp);
}

void to_json(ordered_json& j, const SyncAttachment& r) {
  j = ordered_json::object();
  j["id"] = r.id;
  j["kind"] = r.kind;
  j["mime"] = r.mime;
  j["name"] = r.name;
  j["size"] = r.size;
  j["durationMs"] = orNull(r.durationMs);
  j["sha256"] = r.sha256;
  j["createdAt"] = r.createdAt;
  putStamp(j, r.stamp);
}

}  // namespace kalamo::data
