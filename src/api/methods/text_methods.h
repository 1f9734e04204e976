#pragma once
// Text rules the page needs and must not re-implement:
//   text.parseReference [text] -> {"ref", "title", "verse"} or null
//   text.parsePassages [text] -> [{"title", "ref", "verse"}]
//   text.splitSnippets [[snippet, ...]] -> [[{"text", "hit"}, ...], ...]
//   text.segmentByMarks [[{"text", "marks": [text mark, ...]}, ...]] -> [[segment, ...], ...]
//   text.groupByLanguage [[version descriptor, ...]] -> [{"lang", "langName", "items"}, ...]
//   text.normalize [[text, ...]] -> [normalised text, ...] (the search normaliser; a filter
//     compares normalised texts)
//   text.verseThemes [] -> [theme word, ...] (the verse-of-the-day themes, in picker order)
// `title` is the formatted reference with the chapter defaulting to 1 (what the command
// palette offers as "Ir para <title>"); `verse` is the first verse, or null. The list forms
// take everything one screen draws in a single call (every snippet of a search result, every
// marked verse of a chapter).

#include "api/methods/registrar.h"

namespace kalamo::api {

void addTextMethods(Registrar& def);

}  // namespace kalamo::api
