#pragma once
// The methods over the commentary packs:
//   listCommentaries []                            getCommentary [{book, chapter, verse, ui?}, id?]
//   getChapterCommentary [{book, chapter}, id?]    searchCommentary [query, id?]

#include "api/methods/registrar.h"

namespace kalamo::api {

void addCommentaryMethods(Registrar& def);

}  // namespace kalamo::api
