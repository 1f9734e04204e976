/*
 * Derives the home screen's daily content from a date by arithmetic alone. homeDayIndex turns the
 * date into a day count and dayPick wraps a count into a list position. The verse and the prompts
 * follow the day count, while the psalm wraps the month over the chapters that the day of the
 * month allows. No state is kept between calls.
 */
#include "text/home_day.h"

#include <array>

#include "text/plans_calendar.h"
#include "text/reference.h"
#include "text/verse_themes.h"

namespace kalamo::text {

namespace chr = std::chrono;

namespace {

// Moving this date would shift the verse and the prompts of every day.
constexpr chr::sys_days kDayZero = chr::sys_days{chr::year{2000} / chr::January / 1};

using Prompts = std::array<std::string_view, 3>;

// readingPrompts takes the same position from all four tables, so the texts at one position appear
// together. Only kPray has its {ref} filled in.
constexpr Prompts kObserve = {
    "Leia devagar, de preferência em voz alta. Quais palavras chamam a sua atenção? Alguma se "
    "repete?",
    "Quem está falando e a quem? O que o texto afirma, sem ainda tentar explicar?",
    "Escreva o texto com as suas palavras. O que ficou de fora quando você resumiu?"};
constexpr Prompts kInterpret = {
    "O que este texto diz sobre Deus? E sobre as pessoas?",
    "Como quem ouviu isto pela primeira vez teria entendido? O que mudaria para eles?",
    "Há outra passagem que ajuda a entender esta? Compare com as outras versões."};
constexpr Prompts kApply = {
    "Que atitude pequena e concreta este texto pede de você hoje?",
    "Em que parte da sua semana este versículo faz diferença? Anote uma situação real.",
    "Com quem você poderia compartilhar o que leu hoje?"};
constexpr Prompts kPray = {
    "Converse com Deus sobre {ref}: agradeça, confesse, peça. Depois fique um minuto em "
    "silêncio.",
    "Transforme {ref} em oração, com as suas palavras. Termine entregando o dia a Deus.",
    "Peça a Deus que {ref} não fique só na leitura, mas apareça no que você faz hoje."};

// The search resumes after each match in the source text, so a `what` inside `with` is not
// replaced again. `what` must not be empty, or the search would not advance.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(what, from)) != std::string_view::npos;
       from = at + what.size()) {
    out.append(text.substr(from, at - from));
    out.append(with);
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::optional<chr::year_month_day> parseLocalDate(std::string_view text) {
  if (!isValidIsoDate(text)) return std::nullopt;
  // The day number is taken as days since 1970-01-01, the epoch of sys_days.
  return chr::year_month_day{chr::sys_days{chr::days{planDayNumber(text)}}};
}

std::int64_t homeDayIndex(chr::year_month_day date) {
  return (chr::sys_days{date} - kDayZero).count();
}

std::size_t dayPick(std::int64_t index, std::size_t count) {
  const auto n = static_cast<std::int64_t>(count);
  // In C++ the remainder takes the sign of the index: for -1 and 3 it is -1, adding 3 gives 2, and
  // the last modulo keeps 2.
  return static_cast<std::size_t>(((index % n) + n) % n);
}

std::string_view verseOfTheDay(chr::year_month_day date, std::optional<std::string_view> theme) {
  std::vector<std::string_view> refs;
  if (theme) {
    for (const VerseThemeEntry& entry : VERSE_THEMES)
      if (entry.hasTheme(*theme)) refs.push_back(entry.ref);
  }
  const std::int64_t index = homeDayIndex(date);
  // refs is also empty when no theme was given, which avoids copying the whole table.
  if (refs.empty()) return VERSE_THEMES[dayPick(index, VERSE_THEMES.size())].ref;
  return refs[dayPick(index, refs.size())];
}

PsalmOfTheDay psalmOfTheDay(chr::year_month_day date) {
  PsalmOfTheDay psalm;
  const int day = static_cast<int>(unsigned(date.day()));
  for (int add = 0; add <= 120; add += 30)
    if (day + add <= 150) psalm.candidates.push_back(day + add);
  const auto monthIndex = static_cast<std::int64_t>(unsigned(date.month())) - 1;
  // There are five candidates, but four on the 31st, since 151 is out of range. On 31 May they are
  // 31, 61, 91 and 121, and month index 4 wraps to 0, giving 31.
  psalm.chapter = psalm.candidates[dayPick(monthIndex, psalm.candidates.size())];
  return psalm;
}

ReadingPrompts readingPrompts(std::int64_t dayIndex, std::string_view displayRef) {
  // Successive days step through the three sets, so a set returns every third day.
  const std::size_t pick = dayPick(dayIndex, kObserve.size());
  return {std::string(kObserve[pick]), std::string(kInterpret[pick]), std::string(kApply[pick]),
          replaceAll(kPray[pick], "{ref}", displayRef)};
}

}  // namespace kalamo::text
