// readCallRequest and the dispatcher on any bytes, the way browser mode and `kalamo call -`
// receive a call, over a real Core on a temporary data directory holding the fixture packs. A
// request is refused with a CallRequestError, or dispatched and answered with a value or a
// message; the answer goes out as text the way the transports send it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/call_request.h"
#include "api/core.h"
#include "fuzz_check.h"
#include "support/fixture_packs.h"

namespace {

using namespace kalamo;

struct Setup {
  testing::TempDir dir;
  testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  api::Core core{{dir.path()}};
  Setup() { testing::writeFixturePacks(dir.path()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Setup setup;
  api::CallRequest call;
  try {
    call = api::readCallRequest(std::string_view(reinterpret_cast<const char*>(bytes), size));
  } catch (const api::CallRequestError&) {
    return 0;
  }
  // The one method that leaves the process (it downloads from the address it is given).
  if (call.method == "packs.download") return 0;
  const api::Reply reply = setup.core.dispatcher().call(call.method, std::move(call.args));
  FUZZ_CHECK(reply.ok || !reply.error.empty());
  const nlohmann::json sent = {{"ok", reply.ok}, {"value", reply.value}, {"error", reply.error}};
  (void)sent.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  return 0;
}
