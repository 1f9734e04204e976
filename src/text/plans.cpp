/*
 * Builds the reading plans in memory and serves them by position, by id and as JSON. Two plans
 * come from cutting a run of chapters into even days, one from a fixed daily pattern, and one from
 * the M'Cheyne table. buildCatalogue puts them together once, and PlanCatalogue, which holds no
 * data of its own, forwards to that single list, as does findPlan.
 */
#include "text/plans.h"

#include <algorithm>
#include <string>

#include "text/books.h"
#include "text/mcheyne_table.h"

namespace kalamo::text {

namespace {

using Day = std::vector<std::string>;

// Chapters of books 1-66 (the 66-book Protestant canon, 1,189 chapters; 260 from Mateus on).
constexpr int kChapterCounts[66] = {
    50, 40, 27, 36, 34, 24, 21, 4, 31, 24, 22, 25, 29, 36, 10, 13, 10, 42, 150, 31, 12, 8,
    66, 52, 5,  48, 12, 14, 3,  9, 1,  4,  7,  3,  3,  3,  2,  14, 4,  28, 16,  24, 21, 28,
    16, 16, 13, 6,  6,  4,  4,  5, 3,  6,  4,  3,  1,  13, 5,  5,  3,  5,  1,   1,  1,  22};
constexpr int kFirstNewTestamentBook = 40;
constexpr int kLastCanonicalBook = 66;
constexpr int kPsalms = 19;
constexpr int kProverbs = 20;

std::string chapterReading(int book, int chapter) {
  return std::string(bookInfo(book).names.pt) + " " + std::to_string(chapter);
}

// Every chapter of books first..last in catalogue order, one reading each.
std::vector<std::string> chapterSequence(int first, int last) {
  // kChapterCounts is indexed by book - 1, so first must be at least 1 and last at most 66. Books
  // 40 to 66 give the 260 chapters of the New Testament.
  std::vector<std::string> sequence;
  for (int book = first; book <= last; ++book)
    for (int chapter = 1; chapter <= kChapterCounts[book - 1]; ++chapter)
      sequence.push_back(chapterReading(book, chapter));
  return sequence;
}

// Day d (1-based) of `dayCount` takes the positions floor((d-1)N/D) .. floor(dN/D)-1.
std::vector<Day> evenSplit(const std::vector<std::string>& sequence, int dayCount) {
  // Each day ends where the next one starts, so no chapter is skipped or read twice, and the last
  // day ends exactly at N. Multiplying before dividing spreads the remainder over the plan: with N
  // = 1189 and D = 365, day 1 takes positions 0 to 2 (three chapters) and day 4 takes 9 to 12
  // (four). With more days than readings, some days would be empty.
  const std::size_t n = sequence.size();
  const std::size_t d = static_cast<std::size_t>(dayCount);
  std::vector<Day> days;
  for (std::size_t i = 0; i < d; ++i)
    days.emplace_back(sequence.begin() + static_cast<std::ptrdiff_t>(i * n / d),
                      sequence.begin() + static_cast<std::ptrdiff_t>((i + 1) * n / d));
  return days;
}

// Five psalms and one proverb a day; the last day also closes Proverbs.
std::vector<Day> psalmsAndProverbs() {
  std::vector<Day> days;
  // Day 1 takes psalms 1 to 5, day 2 takes 6 to 10, and day 30 takes 146 to 150.
  for (int d = 1; d <= 30; ++d) {
    Day day;
    for (int psalm = 5 * d - 4; psalm <= 5 * d; ++psalm)
      day.push_back(chapterReading(kPsalms, psalm));
    day.push_back(chapterReading(kProverbs, d));
    if (d == 30) day.push_back(chapterReading(kProverbs, 31));
    days.push_back(std::move(day));
  }
  return days;
}

// One day per table row, in table order, with the row's readings copied into strings that the plan
// owns.
std::vector<Day> mcheyneDays() {
  std::vector<Day> days;
  for (const McheyneDay& row : mcheyneTable())
    days.emplace_back(row.strings().begin(), row.strings().end());
  return days;
}

std::vector<ReadingPlan> buildCatalogue() {
  std::vector<ReadingPlan> plans;
  plans.push_back(
      {"biblia-1-ano", "Bíblia em um ano",
       "A Bíblia inteira em ordem canônica, de Gênesis a Apocalipse: 3 ou 4 capítulos por dia, "
       "365 dias.",
       "Gerado pelo script de montagem dos planos: os 1.189 capítulos do cânon protestante, de "
       "Gênesis a Apocalipse, divididos por igual em 365 dias.",
       evenSplit(chapterSequence(1, kLastCanonicalBook), 365)});
  plans.push_back({"novo-testamento-90-dias", "Novo Testamento em 90 dias",
                   "De Mateus a Apocalipse, 2 ou 3 capítulos por dia, em três meses.",
                   "Gerado pelo script de montagem dos planos: os 260 capítulos do Novo "
                   "Testamento, de Mateus a Apocalipse, divididos por igual em 90 dias.",
                   evenSplit(chapterSequence(kFirstNewTestamentBook, kLastCanonicalBook), 90)});
  plans.push_back({"salmos-proverbios-30", "Salmos e Provérbios em 30 dias",
                   "Cinco salmos e um provérbio por dia, em um mês (o dia 30 fecha com Provérbios "
                   "30 e 31).",
                   "Gerado pelo script de montagem dos planos: os 150 salmos (5 por dia) e os 31 "
                   "capítulos de Provérbios (1 por dia, 2 no último dia).",
                   psalmsAndProverbs()});
  plans.push_back(
      {"mcheyne", "M'Cheyne: Bíblia em um ano",
       "O calendário de leitura de Robert Murray M'Cheyne (1842): quatro leituras por dia, duas "
       "da família e duas em secreto. O Antigo Testamento uma vez; o Novo Testamento e os Salmos "
       "duas vezes.",
       "Transcrito do calendário impresso de Robert Murray M'Cheyne, \"Daily Bread\" (Dundee, "
       "1842), de domínio público. 365 dias; cada capítulo do Antigo Testamento uma vez, o Novo "
       "Testamento e os Salmos duas vezes; capítulos divididos são unidos sem lacunas. Duas "
       "correções da fonte impressa: dia 92, Salmos 3 e 4; dia 176, Salmos 119:73-96. O dia 1 do "
       "calendário impresso é 1º de janeiro; ele não tem 29 de fevereiro.",
       mcheyneDays()});
  return plans;
}

// A local static is built on the first call, and the language makes that safe when several threads
// call at once. Later calls return the same list, which nothing here changes, so iterators,
// references and pointers into it stay valid while the program runs.
const std::vector<ReadingPlan>& catalogue() {
  static const std::vector<ReadingPlan> plans = buildCatalogue();
  return plans;
}

}  // namespace

PlanCatalogue::const_iterator PlanCatalogue::begin() const { return catalogue().begin(); }
PlanCatalogue::const_iterator PlanCatalogue::end() const { return catalogue().end(); }
std::size_t PlanCatalogue::size() const { return catalogue().size(); }
// at() checks the index, so one past the end raises std::out_of_range.
const ReadingPlan& PlanCatalogue::operator[](std::size_t index) const {
  return catalogue().at(index);
}

// The match is exact. The pointer leads into the shared list, so the caller must not delete it.
const ReadingPlan* findPlan(std::string_view id) {
  const auto& plans = catalogue();
  const auto it = std::find_if(plans.begin(), plans.end(),
                               [id](const ReadingPlan& plan) { return plan.id == id; });
  return it == plans.end() ? nullptr : &*it;
}

bool isValidPlanId(std::string_view id) {
  // Compares plain ASCII ranges, so the locale has no say and accented letters fail.
  const auto lowerOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // The empty test must come before front(), which has no defined result on an empty view. "a-1"
  // and "a-" pass; "-a" and "A1" do not.
  if (id.empty() || id.size() > 40 || !lowerOrDigit(id.front())) return false;
  return std::all_of(id.begin(), id.end(), [&](char c) { return lowerOrDigit(c) || c == '-'; });
}

void to_json(nlohmann::json& j, const ReadingPlan& plan) {
  // The outer list becomes a JSON object because each element is a pair that starts with a string.
  // totalDays is worked out from days, so the two can't disagree.
  j = {{"id", plan.id},
       {"name", plan.name},
       {"description", plan.description},
       {"source", plan.source},
       {"totalDays", plan.totalDays()},
       {"days", plan.days}};
}

void to_json(nlohmann::json& j, const PlanCatalogue& catalogue) {
  // Starting from an array makes an empty catalogue come out as [] and not null. The parameter
  // hides the function of the same name, so the loop goes through PlanCatalogue's begin and end.
  j = nlohmann::json::array();
  for (const ReadingPlan& plan : catalogue) j.push_back(plan);
}

}  // namespace kalamo::text
