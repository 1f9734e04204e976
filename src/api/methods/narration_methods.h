#pragma once
// Reading aloud: what the listen player and its engine ask of the core, so that the page keeps
// no narration rule of its own.
//   narration.chunks [{items: [{unit, text}]} | {passage} | {devotional}] -> [{index, unit, text}]
//   narration.text [{items} | {passage, version?} | {devotional}] -> the text a server voice or
//     Voicebox reads: the texts joined with spaces (a passage's verses of `version`, else of its
//     main version, without the title), white space collapsed, at most 4000 characters ending in
//     "…" after a whole word.
//   narration.plan [same request as narration.chunks] -> {sourceId, characters, chunks: [{index,
//   unit, text, end,
//     progress, next, previous}]}: per chunk the cumulative character end, the progress at its
//     start, the unit start "next" goes to (null: playback finishes) and the one "previous" goes
//     to, so that the engine's steps and seeking are lookups. `sourceId` is null for bare items.
//   narration.voice [{language, voices: [{name, lang, offline, isDefault}], stored: {pt: name}}]
//     -> {language, tag, candidates, chosen}: the primary language, the system tag for the language
//     (null: no voice reads it), the matching voices best first, and the voice to use (null: the
//     system picks).
//   narration.rates [{kind, language, stored}] -> {key, kind, language, minimum, maximum, step,
//     defaultRate, rate, rateText, scope, steps: [{rate, text}]} for `stored` the kalamo.rates map.
//   narration.settings [stored] -> {rate, voices, continueNext}: the kalamo.tts device settings
//     read back from whatever was stored.
//   narration.engineRate [rate] -> the engine's rate (0.6..2 in steps of 0.05; 1 for no number).
//   narration.sleep [minutes | null, nowMs] -> deadline in ms or null.
//   narration.sleepLeft [deadlineMs, nowMs] -> "<n> s" or "<n> min".
//   narration.continueValid [{armedAt, sleepEndsAt}, nowMs] -> whether a finished chapter's
//     hand-over is still fresh enough for the next chapter's player to go on reading.
// Passages are the reader's record (title, columns, rows), read in the main version; a
// devotional is the reading record (id, epigraph, reference, paragraphs).

#include "api/methods/registrar.h"

namespace kalamo::api {

void addNarrationMethods(Registrar& def);

}  // namespace kalamo::api
