/*
 * Enters the sync methods; both exports use writing(), which passes their JSON text on unparsed.
 */
#include "api/methods/sync_methods.h"

#include "data/services/sync.h"

namespace kalamo::api {

void addSyncMethods(Registrar& def) {
  def.writing("exportSync", data::exportSync);
  def.writing("exportSyncReport", data::exportSyncReport);
  // at() accepts any type, leaving importSync to judge it.
  def("importSync", data::importSync, &A::at);
  def.plain("text.summarizeMerge", [](const ArgReader& a) {
    return json(data::summarizeMerge(a.record<data::MergeReport>(0)));
  });
}

}  // namespace kalamo::api
