/*
 * Separates a sync request into its frame and its records while parsing, with depth and the last
 * keys seen telling the two apart. SyncSax sends frame values to one Builder and the parts of a
 * record to another, then passes each finished record to a callback. readSyncFrame must come
 * first: it checks the texts and yields the request from which forEachChangeBatch takes the head
 * of its batches. The second pass is needed when the first leaves `changes` unset.
 */
#include "server/change_stream.h"

#include <string>
#include <vector>

#include "server/api_error.h"
#include "server/text_field.h"
#include "text/json_input.h"

namespace kalamo::server {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Builds a value from SAX events.
class Builder {
 public:
  ordered_json root;
  bool empty() const { return stack_.empty(); }
  void key(std::string k) { key_ = std::move(k); }
  void value(ordered_json v) { place(std::move(v)); }
  void open(ordered_json v) { stack_.push_back(place(std::move(v))); }
  void close() { stack_.pop_back(); }

 private:
  ordered_json* place(ordered_json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    ordered_json& parent = *stack_.back();
    if (parent.is_object()) {
      // A repeated key overwrites the earlier value. One key_ is enough for any nesting, because
      // the value after a key uses it before the next key arrives.
      ordered_json& slot = parent[key_];
      slot = std::move(v);
      return &slot;
    }
    parent.push_back(std::move(v));
    return &parent.back();
  }
  // The open containers, outermost first, as pointers into root. They stay valid because only the
  // innermost one grows, and its earlier children are closed and off the stack by then.
  std::vector<ordered_json*> stack_;
  std::string key_;
};

// One pass over a sync request. Containers are counted from the root (depth 1 inside it); the
// records are the values inside an array that is a member of the root's "changes" object.
class SyncSax : public nlohmann::json_sax<ordered_json> {
 public:
  using OnRecord = std::function<void(const std::string&, ordered_json&&)>;
  // `readFrame`: the frame pass (the frame built, every text checked). `onRecord` gets each
  // record whole; null: records are skipped.
  SyncSax(bool readFrame, OnRecord onRecord)
      : readFrame_(readFrame), onRecord_(std::move(onRecord)) {}

  Builder frame;
  bool tooDeep = false;
  // Records are skipped from here on.
  void skipRecords() { skipRecords_ = true; }

  bool null() override { return scalar(nullptr); }
  bool boolean(bool v) override { return scalar(v); }
  bool number_integer(number_integer_t v) override { return scalar(v); }
  bool number_unsigned(number_unsigned_t v) override { return scalar(v); }
  bool number_float(number_float_t v, const string_t&) override { return scalar(v); }
  bool string(string_t& v) override {
    // Runs for skipped records too, which is why the batch pass can do without the check.
    if (readFrame_) requireCleanText(v, field_);
    return scalar(std::move(v));
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(ordered_json::object()); }
  bool start_array(std::size_t) override { return open(ordered_json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (readFrame_) requireCleanText(k, "corpo");
    field_ = k;
    if (depth_ == 1) rootKey_ = k;
    if (depth_ == 2) listKey_ = k;
    target().key(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool inChanges() const { return depth_ >= 2 && rootKey_ == "changes" && changesIsObject_; }
  // A value at depth 3 of "changes" is a record; deeper ones belong to it.
  bool inRecord() const { return inChanges() && depth_ >= 3 && listIsArray_; }
  Builder& target() { return inRecord() ? record_ : frame; }
  bool building() const { return onRecord_ && !skipRecords_; }

  bool scalar(ordered_json v) {
    if (inRecord()) {
      // A bare value directly in a list is a whole record, with nothing to build.
      if (depth_ == 3) return emit(std::move(v));
      if (building()) record_.value(std::move(v));
      return true;
    }
    if (readFrame_) frame.value(std::move(v));
    return true;
  }

  bool open(ordered_json v) {
    if (++depth_ > text::kJsonMaxDepth) {
      tooDeep = true;
      return false;
    }
    // In {"changes": {"a": [{"b": 1}]}} the object of "changes" opens at depth 2, the list at 3
    // and the record at 4. The list itself still goes to the frame, where it stays empty.
    if (depth_ == 2) changesIsObject_ = rootKey_ == "changes" && v.is_object();
    if (depth_ == 3) listIsArray_ = inChanges() && v.is_array();
    if (inRecord() && depth_ > 3) {
      if (building()) record_.open(std::move(v));
      return true;
    }
    if (readFrame_) frame.open(std::move(v));
    return true;
  }

  bool close() {
    // Taken before the depth drops: closing a record goes from 4 to 3, where it would no longer
    // count as part of one.
    const bool recordPart = inRecord() && depth_ > 3;
    --depth_;
    if (recordPart) {
      if (building()) {
        record_.close();
        if (depth_ == 3) return emit(std::move(record_.root));
      }
      return true;
    }
    if (readFrame_) frame.close();
    return true;
  }

  bool emit(ordered_json&& record) {
    if (building()) onRecord_(listKey_, std::move(record));
    record_.root = nullptr;
    return true;
  }

  bool readFrame_;
  OnRecord onRecord_;
  bool skipRecords_ = false;
  Builder record_;
  int depth_ = 0;
  std::string rootKey_, listKey_, field_ = "corpo";
  bool changesIsObject_ = false, listIsArray_ = false;
};

void parse(std::string_view body, SyncSax& sax) {
  const bool ok = ordered_json::sax_parse(body.begin(), body.end(), &sax);
  if (ok) return;
  // The parser reports only failure, so the body is scanned again to tell bad text from bad
  // syntax. Too deep a nesting skips that scan.
  if (!sax.tooDeep && (textFault(body) == TextFault::InvalidUtf8 || escapesLoneSurrogate(body)))
    refuseText(TextFault::InvalidUtf8, "corpo");
  throw badRequest("O corpo do pedido não é um JSON válido.");
}

// The change set's members that are not record lists: the head of every batch.
ordered_json changeSetHead(const json& request) {
  // Lists are left out rather than kept empty: push_back on the missing member creates the array
  // when its first record arrives.
  ordered_json head = ordered_json::object();
  if (const auto it = request.find("changes"); it != request.end() && it->is_object())
    for (const auto& [k, v] : it->items())
      if (!v.is_array()) head[k] = v;
  return head;
}

}  // namespace

SyncFrame readSyncFrame(std::string_view body, std::size_t batchSize) {
  std::vector<std::pair<std::string, ordered_json>> records;
  bool tooMany = false;
  SyncSax frame(true, [&](const std::string& list, ordered_json&& record) {
    // With a batchSize of 2, two records are kept; a third drops them all, and parsing goes on for
    // the frame and the text checks.
    if (records.size() < batchSize) {
      records.emplace_back(list, std::move(record));
      return;
    }
    tooMany = true;
    records = {};
    // The callback runs between records, so building never stops with one half built.
    frame.skipRecords();
  });
  parse(body, frame);
  if (!frame.frame.root.is_object()) throw badRequest("O corpo do pedido não é um JSON válido.");
  SyncFrame out{json(frame.frame.root), std::nullopt};
  // A request without records still gets a change set, holding just the head; unset means too many
  // records.
  if (!tooMany) {
    ordered_json changes = changeSetHead(out.request);
    for (auto& [list, record] : records) changes[list].push_back(std::move(record));
    out.changes = std::move(changes);
  }
  return out;
}

void forEachChangeBatch(std::string_view body, const json& frame, std::size_t batchSize,
                        const std::function<void(const ordered_json&)>& onBatch) {
  const ordered_json head = changeSetHead(frame);
  ordered_json batch = head;
  std::size_t count = 0;
  auto flush = [&] {
    // Spares onBatch an empty batch when the body has no records or their number is an exact
    // multiple of batchSize.
    if (count == 0) return;
    onBatch(batch);
    batch = head;
    count = 0;
  };
  SyncSax sax(false, [&](const std::string& list, ordered_json&& record) {
    batch[list].push_back(std::move(record));
    // Five records with a batchSize of 2 go out as 2, 2 and 1. Lists are not kept apart, so a
    // batch can end one and begin the next.
    if (++count >= batchSize) flush();
  });
  parse(body, sax);
  flush();
}

}  // namespace kalamo::server
