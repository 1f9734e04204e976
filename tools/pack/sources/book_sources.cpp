/*
 * Turns two kinds of source document into titled sections made of blocks: a JSON creed, confession
 * or catechism becomes a whole BookText, and a Markdown sermon becomes a single Section. Blocks
 * carry the kind "h" for a heading, "p" for a paragraph or "q" for a quotation. For JSON,
 * parseCreed reads the metadata first, because the title it finds decides the category and names
 * the one section of a plain creed. The small JSON helpers throw std::invalid_argument without
 * knowing the file, and parseCreed rethrows that as a SourceError carrying the file label. Input
 * that yields no text is refused rather than returned empty.
 */
#include "pack/sources/book_sources.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>

#include "pack/sources/json_source.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

// A number or a string of the source as text ("1", "I", "1a").
std::string label(const nlohmann::json& node) {
  if (node.is_string()) return collapseSpaces(node.get<std::string>());
  // Only whole numbers pass: 1 gives "1", while 1.5, null or a list throws.
  if (node.is_number_integer()) return std::to_string(node.get<long long>());
  throw std::invalid_argument("número ou rótulo inválido: " + node.dump());
}

std::string textOf(const nlohmann::json& node) {
  if (!node.is_string()) throw std::invalid_argument("texto inválido: " + node.dump());
  return node.get<std::string>();
}

// Paragraph blocks of a text whose paragraphs are separated by blank lines; `lead` (a section
// number) opens the first of them.
void addParagraphs(std::vector<Block>& blocks, std::string_view text,
                   const std::string& lead = {}) {
  std::string paragraph;
  // The caller's list may already hold blocks, such as a question heading, so the position where
  // this text starts is remembered. The size still equals it until a non-empty paragraph is
  // pushed, which is how `lead` lands on one paragraph only.
  const std::size_t first = blocks.size();
  auto flush = [&] {
    std::string t = collapseSpaces(paragraph);
    paragraph.clear();
    if (t.empty()) return;
    if (!lead.empty() && blocks.size() == first) t = lead + " " + t;
    blocks.push_back({"p", std::move(t)});
  };
  for (const std::string& line : splitLines(text)) {
    if (collapseSpaces(line).empty()) {
      flush();
      continue;
    }
    paragraph += ' ';
    paragraph += line;
  }
  // The last paragraph usually has no blank line after it, so it is still pending here.
  flush();
}

// The source marks a question it lost (a continuation of the one before) with "?" for its
// number, question and answer: such a section is titled by its first sub-question.
std::string known(std::string text) { return text == "?" ? std::string() : text; }

Section questionSection(const nlohmann::json& item) {
  const std::string number = known(label(item.at("Number")));
  const std::string question = known(collapseSpaces(textOf(item.at("Question"))));
  // Number 4 with question "What is God?" gives the title "4. What is God?", while the heading
  // block below leaves the number out. A lost question leaves the title empty, to be filled from
  // the sub-questions.
  Section s{number.empty() || question.empty() ? question : number + ". " + question, 0, {}};
  if (!question.empty()) s.blocks.push_back({"h", question});
  addParagraphs(s.blocks, known(textOf(item.at("Answer"))));
  if (const auto sub = item.find("SubQuestions"); sub != item.end()) {
    for (const auto& q : *sub) {
      const std::string subQuestion = collapseSpaces(textOf(q.at("Question")));
      if (s.title.empty()) s.title = subQuestion;
      s.blocks.push_back({"p", label(q.at("Number")) + ". " + subQuestion + " " +
                                   collapseSpaces(textOf(q.at("Answer")))});
    }
  }
  if (s.title.empty()) throw std::invalid_argument("pergunta sem texto");
  return s;
}

// "Creed" expects one object with Content; the other formats expect a list with one section per
// item. The format name is checked inside the loop, so an empty list returns no sections whatever
// the format, and parseCreed then rejects the document.
std::vector<Section> creedSections(const std::string& format, const std::string& title,
                                   const nlohmann::json& data) {
  std::vector<Section> sections;
  if (format == "Creed") {
    Section s{title, 0, {}};
    addParagraphs(s.blocks, textOf(data.at("Content")));
    sections.push_back(std::move(s));
    return sections;
  }
  if (!data.is_array()) throw std::invalid_argument("esperada uma lista em Data");
  for (const auto& item : data) {
    if (format == "Canon") {
      const std::string heading = collapseSpaces(textOf(item.at("Title")));
      Section s{
          "Article " + label(item.at("Article")) + (heading.empty() ? "" : ". " + heading), 0, {}};
      addParagraphs(s.blocks, textOf(item.at("Content")));
      sections.push_back(std::move(s));
    } else if (format == "Confession") {
      Section s{
          "Chapter " + label(item.at("Chapter")) + ". " + collapseSpaces(textOf(item.at("Title"))),
          0,
          {}};
      // Sections of a chapter are not split into Sections of the book: their paragraphs run on in
      // one list, and the number, as "2.", marks where each begins.
      for (const auto& part : item.at("Sections"))
        addParagraphs(s.blocks, textOf(part.at("Content")), label(part.at("Section")) + ".");
      sections.push_back(std::move(s));
    } else if (format == "Catechism" || format == "HenrysCatechism") {
      sections.push_back(questionSection(item));
    } else {
      throw std::invalid_argument("formato desconhecido: " + format);
    }
  }
  return sections;
}

// One spelling per person: the misspellings and variants the sources carry.
std::string mendName(std::string name) {
  static const std::pair<std::string_view, std::string_view> kSame[] = {
      {"Constantsnople", "Constantinople"},
      {"Charles Spurgeon", "C. H. Spurgeon"},
      {"Charles H. Spurgeon", "C. H. Spurgeon"},
      {"Charles Haddon Spurgeon", "C. H. Spurgeon"},
  };
  // "E.T. Winkler" -> "E. T. Winkler"
  static const std::regex initials(R"((\b[A-Z]\.)(?=[A-Z]))");
  // Initials are spaced before the table is consulted, so the table needs no unspaced spellings.
  // The lookahead leaves the next capital unconsumed, which lets "J.R.R. Smith" become "J. R. R.
  // Smith" in one pass.
  name = std::regex_replace(collapseSpaces(name), initials, "$1 ");
  for (const auto& [wrong, right] : kSame)
    for (std::size_t at = name.find(wrong); at != std::string::npos; at = name.find(wrong, at)) {
      name.replace(at, wrong.size(), right);
      at += right.size();
    }
  return name;
}

}  // namespace

// Names are compared after mending, so "Charles Spurgeon" and "C.H. Spurgeon" count once. Up to
// three distinct names are listed in source order; four or more become the first plus "et al.",
// and no names give an empty string.
std::string normaliseAuthors(const std::vector<std::string>& names) {
  constexpr std::size_t kAll = 3;
  std::vector<std::string> kept;
  for (const std::string& raw : names) {
    std::string name = mendName(raw);
    if (!name.empty() && std::find(kept.begin(), kept.end(), name) == kept.end())
      kept.push_back(std::move(name));
  }
  if (kept.size() > kAll) return kept.front() + " et al.";
  std::string line;
  for (std::size_t i = 0; i < kept.size(); ++i) line += (i ? ", " : "") + kept[i];
  return line;
}

std::string creedCategory(std::string_view title) {
  const auto has = [&](std::string_view word) { return title.find(word) != std::string::npos; };
  // The order decides titles that match twice: one with both "Catechism" and "Creed" is a
  // catechism. Matching is case-sensitive, and whatever matches nothing is a confession.
  if (has("Catechism")) return kCatechism;
  if (has("Creed") || has("Definition") || has("Rule of Faith") || has("Declaration of Faith"))
    return kCreed;
  return kConfession;
}

BookText parseCreed(std::string_view json, const std::string& file) {
  const nlohmann::json doc = parseJsonSource(json, file);
  try {
    const nlohmann::json& meta = doc.at("Metadata");
    BookText book;
    book.title = collapseSpaces(textOf(meta.at("Title")));
    std::vector<std::string> authors;
    for (const auto& author : meta.value("Authors", nlohmann::json::array()))
      authors.push_back(textOf(author));
    book.author = normaliseAuthors(authors);
    book.category = creedCategory(book.title);
    // Year, OriginStory and SourceUrl may be absent or null, whereas Title, CreedFormat and Data
    // are read with at(), which throws when they are missing.
    if (const auto year = meta.find("Year"); year != meta.end() && !year->is_null())
      book.year = label(*year);
    if (const auto story = meta.find("OriginStory"); story != meta.end() && story->is_string())
      book.description = collapseSpaces(story->get<std::string>());
    if (const auto url = meta.find("SourceUrl"); url != meta.end() && url->is_string())
      book.sourceUrl = url->get<std::string>();
    book.sections = creedSections(textOf(meta.at("CreedFormat")), book.title, doc.at("Data"));
    if (book.sections.empty()) throw std::invalid_argument("documento sem texto");
    return book;
  } catch (const nlohmann::json::exception& e) {
    // The JSON library's exceptions do not derive from std::invalid_argument, so each family needs
    // its own handler.
    throw SourceError(file, std::string("estrutura inesperada: ") + e.what());
  } catch (const std::invalid_argument& e) {
    throw SourceError(file, e.what());
  }
}

namespace {
void replaceEntities(std::string& s) {
  // "&amp;" comes last so that "&amp;lt;" ends as the literal text "&lt;" and not as "<".
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&mdash;", "\xE2\x80\x94"},
      {"&ndash;", "\xE2\x80\x93"},
      {"&nbsp;", " "},
      {"&quot;", "\""},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&amp;", "&"}};
  for (const auto& [entity, text] : kEntities)
    for (std::size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at))
      s.replace(at, entity.size(), text);
}
}  // namespace

Section parseSermon(std::string_view markdown, const std::string& file) {
  std::string text(markdown);
  replaceEntities(text);
  const std::vector<std::string> lines = splitLines(text);
  std::size_t n = 0;
  while (n < lines.size() && collapseSpaces(lines[n]).empty()) ++n;
  if (n == lines.size() || lines[n].rfind("# ", 0) != 0)
    throw SourceError(file, n + 1, "esperado o título \"# Sermon N | Título\"");
  std::string title = collapseSpaces(lines[n].substr(2));
  // "# Sermon 12 | Grace" becomes "Grace (Sermon 12)". Only the first bar splits; a title without
  // one is kept whole.
  if (const std::size_t bar = title.find(" | "); bar != std::string::npos)
    title = title.substr(bar + 3) + " (" + title.substr(0, bar) + ")";
  Section section{title, 0, {}};
  Block current;
  auto flush = [&] {
    if (!current.text.empty()) section.blocks.push_back(std::move(current));
    // The moved-from block has no dependable content, and the loop reads an empty text as "no
    // block open", so it must be reset.
    current = Block{};
  };
  for (++n; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const bool quote = line.rfind(">", 0) == 0;
    // The quote mark is removed before the emptiness test, so a bare ">" ends the block just as a
    // blank line does.
    const std::string content = collapseSpaces(quote ? line.substr(1) : line);
    if (content.empty()) {
      flush();
      continue;
    }
    if (line.rfind("#", 0) == 0) {
      flush();
      section.blocks.push_back({"h", collapseSpaces(line.substr(line.find_first_not_of('#')))});
      continue;
    }
    const std::string kind = quote ? "q" : "p";
    // A change between quotation and prose ends the block even without a blank line: "> a"
    // followed by "b" gives a "q" and then a "p".
    if (!current.text.empty() && current.kind != kind) flush();
    if (current.text.empty()) {
      current.kind = kind;
      current.text = content;
    } else {
      // Quoted lines keep their breaks, as verse needs, while wrapped prose lines are joined into
      // one.
      current.text += quote ? "\n" : " ";
      current.text += content;
    }
  }
  flush();
  if (section.blocks.empty()) throw SourceError(file, "sermão sem texto");
  return section;
}

}  // namespace kalamo::pack
