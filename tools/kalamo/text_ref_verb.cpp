// kalamo text ref TEXT [--lang pt|en|it|es]: how the program reads a passage reference.
// Prints {"ref": {...} | null, "formatted": "..." | null, "display": "..." | null}.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "text/reference.h"
#include "verbs.h"

namespace kalamo::cli {

namespace {

int refUsage() {
  std::fputs("uso: kalamo text ref TEXTO [--lang pt|en|it|es]\n", stderr);
  return 2;
}

}  // namespace

int run_text_ref(const Args& args) {
  std::optional<std::string> text;
  std::string lang;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Both spellings of the option end in the same check, and a second free text is refused, so a
    // reference with spaces has to be quoted.
    const std::string& a = args[i];
    if (a == "--lang" || a.starts_with("--lang=")) {
      if (a == "--lang" && i + 1 >= args.size()) return refUsage();
      lang = a == "--lang" ? args[++i] : a.substr(7);
      // Also turns down an empty "--lang=", so an empty lang further down means that the option
      // was not given.
      if (lang != "pt" && lang != "en" && lang != "it" && lang != "es") return refUsage();
    } else if (!text) {
      text = a;
    } else {
      return refUsage();
    }
  }
  if (!text) return refUsage();

  // The ordered type prints the keys in this order. Text that is not a reference leaves all three
  // null and still exits with 0.
  nlohmann::ordered_json out{{"ref", nullptr}, {"formatted", nullptr}, {"display", nullptr}};
  if (const auto ref = text::parseReference(*text, {.lang = lang})) {
    // The parser receives the empty language as it is; only the formatting falls back to
    // Portuguese.
    const std::string formatted = text::formatReference(*ref, lang.empty() ? "pt" : lang);
    out["ref"] = nlohmann::json(*ref);
    out["formatted"] = formatted;
    out["display"] = text::displayReference(formatted);
  }
  std::puts(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return 0;
}

}  // namespace kalamo::cli
