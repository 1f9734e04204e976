#include "api/core.h"

#include "api/device_methods.h"

namespace kalamo::api {

namespace {

std::filesystem::path deviceFile(const CoreOptions& options) {
  return options.dataDir ? *options.dataDir / kDeviceStoreFile : std::filesystem::path();
}

}  // namespace

Core::Core(CoreOptions options)
    : options_(std::move(options)), device_(deviceFile(options_)), dispatcher_(buildMethods()) {}

MethodTable Core::buildMethods() {
  MethodTable table;
  addDeviceMethods(table, device_);
  // The study service's methods (getPassage, searchBible, ...) are registered here.
  return table;
}

}  // namespace kalamo::api
