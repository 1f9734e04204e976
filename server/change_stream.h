#pragma once
// A sync request body read without building its change set whole: a push of hundreds of
// thousands of records would take many times its size as a JSON tree. The body is read with a
// SAX reader, first for the frame (the request with the change set's record lists left empty,
// every text checked on the way); a change set of at most one batch is kept whole on the way,
// so most pushes are read once. A larger one is read again for its records, handed over in
// batches. Each batch is a change set of its own, with the frame's format fields, for the sync
// file reader.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace kalamo::server {

struct SyncFrame {
  // The request as one JSON object with `changes`' lists empty.
  nlohmann::json request;
  // The change set whole, as one batch, when it holds at most `batchSize` records.
  std::optional<nlohmann::ordered_json> changes;
};

// Anything but a JSON object (not JSON, a text that is not UTF-8 or holds a NUL) is a 400, as
// for every JSON body.
SyncFrame readSyncFrame(std::string_view body, std::size_t batchSize);

// Calls `onBatch` with change sets of at most `batchSize` records, in the body's order. `frame`
// is readSyncFrame's request for the same body.
void forEachChangeBatch(std::string_view body, const nlohmann::json& frame, std::size_t batchSize,
                        const std::function<void(const nlohmann::ordered_json&)>& onBatch);

}  // namespace kalamo::server
