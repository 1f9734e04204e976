#pragma once
// The reader's and the search box's methods in the dispatcher's table:
//   getPassage [request]                  getVerseVersions [{book, chapter, verse}]
//   searchBible [request]                 getCrossReferences [{book, chapter, verse}, version?]
//   getOriginalText [request]             getWordStudy [request]
//   passageReference [{book, chapter, verses?}]
//   selectionText [{book, chapter, verses, version?}]
// What they answer with no pack installed is up to each function (data/services/).

#include "api/methods/registrar.h"

namespace kalamo::api {

void addPassageMethods(Registrar& def);

}  // namespace kalamo::api
