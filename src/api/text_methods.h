#pragma once
// Text rules the page needs and must not re-implement:
//   text.parseReference [text] -> {"ref", "title", "verse"} or null
// `title` is the formatted reference with the chapter defaulting to 1 (what the command
// palette offers as "Ir para <title>"); `verse` is the first verse, or null.

#include "api/method_table.h"

namespace kalamo::api {

void addTextMethods(MethodTable& table);

}  // namespace kalamo::api
