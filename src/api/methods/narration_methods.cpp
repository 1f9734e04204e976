#include "api/methods/narration_methods.h"

#include <limits>

#include "api/methods/registrar.h"
#include "create/narration_chunks.h"
#include "create/narration_text.h"

namespace kalamo::api {

namespace {

// `versesOnly` leaves out the passage's title when the reader sends its passage record.
std::vector<create::NarrationItem> narrationItems(const ArgReader& a, bool versesOnly = false) {
  const json& request = a.object(0);
  // The reader may send its passage record instead and leave the items to the core.
  if (const auto passage = request.find("passage");
      passage != request.end() && !request.contains("items")) {
    if (!passage->is_object())
      throw ArgumentError("O campo passage de " + a.method() + " deve ser um objeto.");
    std::vector<create::NarrationItem> items;
    if (const auto version = request.find("version");
        version != request.end() && version->is_string()) {
      // Another of the record's columns is read as if it were the main one.
      json record = *passage;
      if (auto columns = record.find("columns"); columns != record.end() && columns->is_array())
        for (json& c : *columns)
          if (c.is_object()) c["role"] = c.value("id", "") == *version ? "main" : "parallel";
      items = create::passageItems(record);
    } else {
      items = create::passageItems(*passage);
    }
    if (versesOnly) std::erase_if(items, [](const auto& item) { return !item.unit; });
    return items;
  }
  const auto items = request.find("items");
  if (items == request.end() || !items->is_array())
    throw ArgumentError("O campo items de " + a.method() + " deve ser uma lista.");
  std::vector<create::NarrationItem> out;
  out.reserve(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    const json& item = (*items)[i];
    const std::string which = "O item " + std::to_string(i + 1) + " de " + a.method();
    if (!item.is_object()) throw ArgumentError(which + " deve ser um objeto.");
    const auto text = item.find("text");
    if (text == item.end() || !text->is_string())
      throw ArgumentError(which + " precisa de um texto (text).");
    create::NarrationItem read{std::nullopt, text->get<std::string>()};
    const auto unit = item.find("unit");
    if (unit != item.end() && !unit->is_null()) {
      if (!unit->is_number_integer() || unit->get<std::int64_t>() < 0 ||
          unit->get<std::int64_t>() > std::numeric_limits<int>::max())
        throw ArgumentError(which + " tem uma unidade (unit) inválida: use um número inteiro " +
                            "não negativo ou null.");
      read.unit = unit->get<int>();
    }
    out.push_back(std::move(read));
  }
  return out;
}

}  // namespace

void addNarrationMethods(MethodTable& table) {
  table.add("narration.chunks", [](const json& args) -> json {
    return create::narrationChunks(narrationItems(ArgReader(args, "narration.chunks")));
  });
  table.add("narration.text", [](const json& args) -> json {
    return create::narrationText(narrationItems(ArgReader(args, "narration.text"), true));
  });
}

}  // namespace kalamo::api
