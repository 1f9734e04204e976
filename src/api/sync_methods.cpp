/*
 * Registers the page's calls for exporting, merging and summarizing sync data; the two that touch
 * stored data go through s.require() first.
 */
#include "api/sync_methods.h"

#include "data/sync/sync_repo.h"

namespace kalamo::api {

void addSyncMethods(Registrar& def) {
  def("exportSync", [](S& s, A) { return json(data::syncFileJson(s.require()->sync->exportAll())); });
  def("importSync", [](S& s, A a) {
    const auto data = s.require();
    const json& file = a.at(0);
    // The file may arrive as JSON text or as an already parsed value.
    const data::SyncFile parsed = file.is_string()
                                      ? data::parseSyncFile(file.get_ref<const std::string&>())
                                      : data::parseSyncFile(file);
    return json(data->sync->merge(parsed));
  });
  def("text.summarizeMerge", [](S&, A a) {
    return json(data::summarizeMerge(a.record<data::MergeReport>(0)));
  });
}

}  // namespace kalamo::api
