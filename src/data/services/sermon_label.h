#pragma once
// The caption of a sermon record where it has no text of its own to show: "Sermão pregado" or
// "Sermão ouvido", the event date as DD/MM/YYYY and the source, joined by " · ".

#include <string>

#include "data/repos/note.h"

namespace kalamo::data {

// "Sermão pregado" for kind sermon_preached, else "Sermão ouvido"; then the event date (when
// present) and the source without its surrounding spaces (when it is not blank).
std::string sermonLabel(const Note& note);

}  // namespace kalamo::data
