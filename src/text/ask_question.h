#pragma once
// Reading what a question to the study desk is about.

#include <string_view>

namespace kalamo::text {

// True when the question, ignoring case, speaks of the user's own writing: "anot", "minha(s)
// nota(s)", "serma", "sermã" or "sermõ" ("O que anotei sobre graça?", "Minhas notas de Romanos",
// "meu sermão", "sermões").
bool asksAboutNotes(std::string_view question);

}  // namespace kalamo::text
