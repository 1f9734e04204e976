#pragma once
// The creation area's methods: the slides of a passage and the name its file is saved under.
//   create.buildDeck [passage, {outline?, includeNotes?}] -> {title, slides}
//   create.deckFileName [title] -> "Romanos 8,1-4.pptx"
// The passage is the reader's record as getPassage answered it; `includeNotes` is true when
// not given.

#include "api/methods/registrar.h"

namespace kalamo::api {

void addCreateMethods(Registrar& def);

}  // namespace kalamo::api
