/*
 * Answers what the listen player asks: what to read, in which voice, how fast and until when.
 * Requests arrive as loose JSON; the helpers check them and build typed values, the create
 * functions compute, and the handlers turn empty results into null. The chunks, plan and text
 * methods share readingOf, so they see the same items for the same request. Malformed items,
 * voices or languages raise an ArgumentError, while damaged device settings fall back to defaults.
 * Nothing is kept between calls, so the current time comes in as an argument.
 */
#include "api/methods/narration_methods.h"

#include <cmath>
#include <limits>
#include <map>

#include "api/methods/registrar.h"
#include "create/narration_chunks.h"
#include "create/narration_rates.h"
#include "create/narration_sleep.h"
#include "create/narration_text.h"
#include "create/narration_voices.h"

namespace kalamo::api {

namespace {

// One bad item refuses the whole list, and the message counts from 1, so index 2 is reported as
// item 3. A missing or null unit is accepted and stays empty, which marks text that belongs to no
// unit, such as a title.
std::vector<create::NarrationItem> itemList(const json& items, const std::string& method) {
  if (!items.is_array()) throw ArgumentError("O campo items de " + method + " deve ser uma lista.");
  std::vector<create::NarrationItem> out;
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const json& item = items[i];
    const std::string which = "O item " + std::to_string(i + 1) + " de " + method;
    if (!item.is_object()) throw ArgumentError(which + " deve ser um objeto.");
    const auto text = item.find("text");
    if (text == item.end() || !text->is_string())
      throw ArgumentError(which + " precisa de um texto (text).");
    create::NarrationItem read{std::nullopt, text->get<std::string>()};
    const auto unit = item.find("unit");
    if (unit != item.end() && !unit->is_null()) {
      // The range is tested on 64 bits before the narrowing to int: 2147483648 is refused here
      // instead of wrapping to a negative unit. A value written as 2.0 is refused too, since the
      // JSON library holds it as a floating-point number.
      if (!unit->is_number_integer() || unit->get<std::int64_t>() < 0 ||
          unit->get<std::int64_t>() > std::numeric_limits<int>::max())
        throw ArgumentError(which + " tem uma unidade (unit) inválida: use um número inteiro " +
                            "não negativo ou null.");
      read.unit = unit->get<int>();
    }
    out.push_back(std::move(read));
  }
  return out;
}

// What a request boils down to: the chunks and text methods use just the items, while the plan
// also passes the source id on.
struct Reading {
  std::vector<create::NarrationItem> items;
  std::optional<std::string> sourceId;
};

// Takes the first of items, passage and devotional that the request holds, in that order. A
// request with both items and passage is read by its items, and the passage isn't even checked.
Reading readingOf(const ArgReader& a, const std::string& method) {
  const json& request = a.object(0);
  // The key's presence decides, not its value: a null items is refused by itemList and doesn't
  // fall through to the passage.
  if (const auto items = request.find("items"); items != request.end())
    return {itemList(*items, method), std::nullopt};
  // The reader may send its passage record and leave the items to the core.
  if (const auto passage = request.find("passage"); passage != request.end()) {
    if (!passage->is_object())
      throw ArgumentError("O campo passage de " + method + " deve ser um objeto.");
    // Another of the record's columns may be asked for: it is read as if it were the main one.
    std::optional<std::string> version;
    if (const auto v = request.find("version"); v != request.end() && v->is_string())
      version = v->get<std::string>();
    const std::string title =
        textField(*passage, "title", "da passagem de " + method + " deve ser um texto.");
    // The id is built from the version that readingVersion settles on, not from the raw request
    // field, so that it follows the column being read even when no version was asked for.
    return {create::passageItems(*passage, version),
            create::passageSourceId(create::readingVersion(*passage, version), title)};
  }
  if (const auto reading = request.find("devotional"); reading != request.end()) {
    if (!reading->is_object())
      throw ArgumentError("O campo devotional de " + method + " deve ser um objeto.");
    const std::string what = "do devocional de " + method + " deve ser um texto.";
    const auto id = reading->find("id");
    // An id may be text or a whole number; the number 12 becomes the text "12" below, so both
    // forms lead to the same source id.
    if (id == reading->end() || !(id->is_string() || id->is_number_integer()))
      throw ArgumentError("O devocional de " + method + " precisa de um id.");
    std::vector<std::string> paragraphs;
    // A missing list leaves the paragraphs empty and the rest is still read; a null one is not a
    // list and is refused.
    if (const auto list = reading->find("paragraphs"); list != reading->end()) {
      if (!list->is_array())
        throw ArgumentError("O campo paragraphs do devocional de " + method +
                            " deve ser uma lista de textos.");
      for (const json& p : *list) {
        if (!p.is_string())
          throw ArgumentError("O campo paragraphs do devocional de " + method +
                              " deve ser uma lista de textos.");
        paragraphs.push_back(p.get<std::string>());
      }
    }
    // The passage as the reading's language names it, for a voice of that language; a reading
    // without it (an older page) reads the one shown.
    std::string spoken = textField(*reading, "spokenReference", what);
    if (spoken.empty()) spoken = textField(*reading, "reference", what);
    return {create::devotionalItems(textField(*reading, "epigraph", what), spoken, paragraphs),
            create::devotionalSourceId(id->is_string() ? id->get<std::string>()
                                                       : std::to_string(id->get<std::int64_t>()))};
  }
  throw ArgumentError("O campo items de " + method + " deve ser uma lista.");
}

// Refuses a missing, non-text or empty language with one message, so callers can use the answer
// without checking it again.
std::string languageOf(const json& request, const std::string& method) {
  const auto language = request.find("language");
  if (language == request.end() || !language->is_string() || language->get<std::string>().empty())
    throw ArgumentError("O campo language de " + method + " precisa do código do idioma.");
  return language->get<std::string>();
}

// A missing or null list means that no voices are known and isn't an error; a single malformed
// voice refuses the whole list.
std::vector<create::SystemVoice> voiceList(const json& request, const std::string& method) {
  std::vector<create::SystemVoice> voices;
  const auto list = request.find("voices");
  if (list == request.end() || list->is_null()) return voices;
  const std::string bad = "O campo voices de " + method +
                          " deve ser uma lista de vozes com nome (name) e idioma (lang).";
  if (!list->is_array()) throw ArgumentError(bad);
  voices.reserve(list->size());
  for (const json& v : *list) {
    // The object test comes first because value raises on other JSON types. Its null default makes
    // a missing field fail the text test, so missing and wrongly typed fields share one message.
    if (!v.is_object() || !v.value("name", json()).is_string() ||
        !v.value("lang", json()).is_string())
      throw ArgumentError(bad);
    voices.push_back(v.get<create::SystemVoice>());
  }
  return voices;
}

// The stored voice names per primary language; anything that is not a name is left out, as a
// damaged setting must not stop the reading.
std::map<std::string, std::string> storedVoices(const json& stored) {
  std::map<std::string, std::string> out;
  if (!stored.is_object()) return out;
  for (const auto& [lang, name] : stored.items())
    if (name.is_string()) out[lang] = name.get<std::string>();
  return out;
}

// A missing, non-text or unknown kind ends up as the same empty optional, so one check covers the
// three cases.
create::VoiceKind kindOf(const json& request, const std::string& method) {
  const auto kind = request.find("kind");
  const std::optional<create::VoiceKind> read =
      kind != request.end() && kind->is_string() ? create::voiceKindNamed(kind->get<std::string>())
                                                 : std::nullopt;
  if (!read)
    throw ArgumentError("O campo kind de " + method + " deve ser system, server ou cloned.");
  return *read;
}

// Each field is judged on its own: a rate stored as text gives 1.0 without losing the stored
// voices or continueNext.
json deviceSettings(const json& stored) {
  const json object = stored.is_object() ? stored : json::object();
  const auto rate = object.find("rate");
  const double read = rate != object.end() && rate->is_number()
                          ? create::storedEngineRate(rate->get<double>())
                          : 1.0;
  const auto voices = object.find("voices");
  const auto next = object.find("continueNext");
  // The voices pass through storedVoices, which drops entries that aren't names. Only a stored
  // true turns continueNext on; a missing value or one of another type reads as false.
  return {{"rate", read},
          {"voices", voices != object.end() ? json(storedVoices(*voices)) : json::object()},
          {"continueNext", next != object.end() && next->is_boolean() && next->get<bool>()}};
}

// `what` is the complete error message. Infinity and NaN are refused because the sleep method
// converts the answer to int, which is undefined for them.
double number(const ArgReader& a, std::size_t i, const std::string& what) {
  const json& v = a.at(i);
  if (!v.is_number() || !std::isfinite(v.get<double>())) throw ArgumentError(what);
  return v.get<double>();
}

// Fractions of a millisecond are cut, so 1500.9 becomes 1500. The message counts arguments from 1:
// index 1 is reported as argument 2.
std::int64_t millis(const ArgReader& a, std::size_t i, const std::string& method) {
  const json& v = a.at(i);
  if (!v.is_number())
    throw ArgumentError("O argumento " + std::to_string(i + 1) + " de " + method +
                        " deve ser um instante em milissegundos.");
  return static_cast<std::int64_t>(v.get<double>());
}

}  // namespace

void addNarrationMethods(Registrar& def) {
  def.plain("narration.chunks", [](const A& a) -> json {
    return create::narrationChunks(readingOf(a, "narration.chunks").items);
  });
  def.plain("narration.plan", [](const A& a) -> json {
    const Reading reading = readingOf(a, "narration.plan");
    return create::narrationPlan(reading.items, reading.sourceId);
  });
  def.plain("narration.voice", [](const A& a) -> json {
    const std::string& method = a.method();
    const json& request = a.object(0);
    const std::string language = languageOf(request, method);
    const std::vector<create::SystemVoice> voices = voiceList(request, method);
    const std::optional<std::string> tag = create::systemVoiceTag(language);
    // A missing stored map becomes null here, which storedVoices reads as no voice chosen yet.
    const auto chosen =
        create::chooseVoice(voices, language, storedVoices(request.value("stored", json())));
    const auto supported = request.find("supported");
    // Speech counts as supported unless the page says false outright; a missing or non-boolean
    // field is taken as true.
    const auto reason = create::noVoiceReason(
        supported == request.end() || !supported->is_boolean() || supported->get<bool>(), voices,
        language);
    // Without a tag the candidates are an empty list, not null, so the page can walk them in
    // either case.
    return {{"language", create::primaryLanguage(language)},
            {"tag", tag ? json(*tag) : json(nullptr)},
            {"candidates", tag ? json(create::voiceCandidates(voices, *tag)) : json::array()},
            {"chosen", chosen ? json(*chosen) : json(nullptr)},
            {"reason", reason ? json(*reason) : json(nullptr)}};
  });
  def.plain("narration.rates", [](const A& a) -> json {
    const std::string& method = a.method();
    const json& request = a.object(0);
    // The kind and the language are checked here, but the stored rates are handed on just as they
    // came, or as null when missing.
    return create::rateTable(kindOf(request, method), languageOf(request, method),
                             request.value("stored", json()));
  });
  def.plain("narration.settings", [](const A& a) -> json { return deviceSettings(a.at(0)); });
  def.plain("narration.engineRate", [](const A& a) -> json {
    // NaN tells engineRate that no number was given, which leaves the choice of a default to the
    // core instead of repeating it here.
    return create::engineRate(a.at(0).is_number() ? a.at(0).get<double>() : std::nan(""));
  });
  def.plain("narration.sleep", [](const A& a) -> json {
    const std::string& method = a.method();
    // Stays empty when no first argument is given, leaving that case to sleepDeadline; a given
    // number is cut to whole minutes, so 1.5 counts as 1.
    std::optional<int> minutes;
    if (a.given(0))
      minutes = static_cast<int>(
          number(a, 0, "O argumento 1 de " + method + " deve ser um número de minutos ou null."));
    const auto deadline = create::sleepDeadline(millis(a, 1, method), minutes);
    return deadline ? json(*deadline) : json(nullptr);
  });
  def.plain("narration.sleepLeft", [](const A& a) -> json {
    const std::string& method = a.method();
    // The deadline comes first and the current time second; swapping them would turn the time left
    // into its opposite.
    return create::sleepLeftText(millis(a, 0, method), millis(a, 1, method));
  });
  def.plain("narration.continueValid", [](const A& a) -> json {
    const std::string& method = a.method();
    const json& mark = a.object(0);
    const auto armed = mark.find("armedAt");
    if (armed == mark.end() || !armed->is_number())
      throw ArgumentError("O campo armedAt de " + method + " deve ser um instante.");
    // Read as a double first, since the page's time may be whole or fractional, then cut to whole
    // milliseconds as in millis.
    create::ContinueMark read{static_cast<std::int64_t>(armed->get<double>()), std::nullopt};
    return create::continueStillValid(read, millis(a, 1, method));
  });
  def.plain("narration.text", [](const A& a) -> json {
    // The filter below follows readingOf's order of choice: when the request holds items, the
    // passage was not read, so items without a unit are kept as the caller sent them.
    std::vector<create::NarrationItem> items = readingOf(a, a.method()).items;
    // A server voice or Voicebox reads a passage's verses without its title.
    if (a.object(0).contains("passage") && !a.object(0).contains("items"))
      std::erase_if(items, [](const create::NarrationItem& item) { return !item.unit; });
    return create::narrationText(items);
  });
}

}  // namespace kalamo::api
