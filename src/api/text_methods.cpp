/*
 * Registers the reference parser as a method that answers null when the text yields no reference.
 */
#include "api/text_methods.h"

#include "api/method_args.h"
#include "text/reference.h"

namespace kalamo::api {

void addTextMethods(MethodTable& table) {
  table.add("text.parseReference", [](const nlohmann::json& args) -> nlohmann::json {
    auto ref = text::parseReference(argString(args, 0, "text.parseReference"));
    if (!ref) return nullptr;
    // Set before formatting, so the title and the returned ref both carry chapter 1.
    if (!ref->chapter) ref->chapter = 1;
    return {{"ref", *ref},
            {"title", text::formatReference(*ref)},
            {"verse", ref->verseStart ? nlohmann::json(*ref->verseStart) : nlohmann::json()}};
  });
}

}  // namespace kalamo::api
