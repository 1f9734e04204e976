#pragma once
// A sync request body read without building its change set whole: a push of hundreds of
// thousands of records would take many times its size as a JSON tree. The body is read twice
// with a SAX reader: once for the frame (the request with the change set's record lists left
// empty, every text checked on the way), then for the records, handed over in batches. Each
// batch is a change set of its own, with the frame's format fields, for the sync file reader.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kalamo::server {

// The request as one JSON object with `changes`' lists empty; anything else (not JSON, not an
// object, a text that is not UTF-8 or holds a NUL) is a 400, as for every JSON body.
nlohmann::json readSyncFrame(std::string_view body);

// Calls `onBatch` with change sets of at most `batchSize` records, in the body's order. `frame`
// is readSyncFrame's result for the same body.
void forEachChangeBatch(std::string_view body, const nlohmann::json& frame, std::size_t batchSize,
                        const std::function<void(const nlohmann::ordered_json&)>& onBatch);

}  // namespace kalamo::server
