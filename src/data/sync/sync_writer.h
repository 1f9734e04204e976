#pragma once
// The sync file written as text record by record, without building a JSON document first:
// compact, keys and fields in the file's order, byte for byte the text of syncFileJson(file).dump()
// (strings escaped the way nlohmann's compact dump escapes them, non-ASCII kept as UTF-8).
//
//   SyncFileWriter w(out, exportedAt);
//   w.beginList("notes"); w.add(note); ...; w.endList();   // every list, in document order
//   w.finish();

#include <cstdint>
#include <string>
#include <string_view>

#include "data/sync/sync_file.h"
#include "data/sync/sync_records.h"

namespace kalamo::data {

class SyncFileWriter {
 public:
  // Starts the document in `out` (appended to).
  SyncFileWriter(std::string& out, std::int64_t exportedAt);

  void beginList(std::string_view name);
  void add(const SyncNote& r);
  void add(const SyncMark& r);
  void add(const SyncTextMark& r);
  void add(const SyncInk& r);
  void add(const SyncPref& r);
  void add(const SyncPlan& r);
  void add(const SyncPlanDay& r);
  void add(const SyncAttachment& r);
  void endList();
  // Closes the document.
  void finish();

 private:
  void field(std::string_view name);
  void value(std::int64_t n);
  void value(std::string_view text);
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(const std::optional<std::string>& text);
  void value(const std::optional<std::int64_t>& n);
  // One field and its value.
  template <class T>
  void member(std::string_view name, const T& v) {
    field(name);
    value(v);
  }
  void beginRecord();
  // Every record ends with its stamp.
  void endRecord(const SyncStamp& s);

  std::string& out_;
  bool firstInList_ = true;
  bool firstField_ = true;
};

// A JSON string of `text` as nlohmann's compact dump writes it, appended to `out`. `text` must be
// valid UTF-8.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace kalamo::data
