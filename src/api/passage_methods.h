#pragma once
// The reader's and the search box's methods in the dispatcher's table:
//   getPassage [request]                  getVerseVersions [{book, chapter, verse}]
//   searchBible [request]                 getCrossReferences [{book, chapter, verse}, version?]
//   getOriginalText [request]             getWordStudy [request]
//   passageReference [{book, chapter, verses?}]
//   selectionText [{book, chapter, verses, version?}]
// With no pack installed the reading methods answer the no-data envelope naming the packs
// folder, and searchBible the empty result; passageReference needs no pack.

#include "api/study_registrar.h"

namespace kalamo::api {

void addPassageMethods(Registrar& def);

}  // namespace kalamo::api
