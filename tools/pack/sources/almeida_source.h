#pragma once
// The Almeida 1911 JSON: one file per book,
// {"code": "GEN", "name": …, "chapters": [{"number": 1, "verses": [{"number": 1, "text": …}]}]}.

#include <string>
#include <string_view>
#include <vector>

#include "pack/sources/versification.h"

namespace kalamo::pack {

std::vector<NativeVerse> parseAlmeidaBook(std::string_view json, const std::string& fileLabel);

}  // namespace kalamo::pack
