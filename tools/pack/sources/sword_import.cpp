/*
 * Imports installed SWORD modules as packs by running mod2imp and reading its export. The producer
 * feeds raw output to an ImpStream, which cuts it into key and body pairs and calls an entry
 * callback; the callbacks interpret the key, convert the markup and fill a Bible, commentary or
 * topics writer. runProducer stands between export and pack: it throws on a failed, damaged or
 * cut-off export, so the writer's finish() is not reached. importSwordModule picks the route by
 * module kind, and a Tally gathers what was skipped for the notes of the report.
 */
#include "pack/sources/sword_import.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <regex>
#include <set>

#include "pack/sources/book_codes.h"
#include "pack/sources/imp_source.h"
#include "pack/sources/osis_markup.h"
#include "pack/sources/source_error.h"
#include "pack/sources/sword_versification.h"
#include "pack/sources/text_file.h"
#include "pack/writer/bible_writer.h"
#include "pack/writer/commentary_writer.h"
#include "pack/writer/topics_writer.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace kalamo::pack {

namespace fs = std::filesystem;

// ---- IMP stream --------------------------------------------------------------------------------

void ImpStream::feed(std::string_view chunk) {
  // Chunks may break anywhere, so an unfinished line waits in partial_. Fed "$$$Gen" and then
  // "esis 1:1" with its line break, the stream handles one line, "$$$Genesis 1:1".
  while (!chunk.empty()) {
    const std::size_t nl = chunk.find('\n');
    if (nl == std::string_view::npos) {
      partial_ += chunk;
      return;
    }
    if (partial_.empty()) {
      line(chunk.substr(0, nl));
    } else {
      partial_ += chunk.substr(0, nl);
      line(partial_);
      // line() reads a view of partial_, so the clearing has to come after the call.
      partial_.clear();
    }
    chunk.remove_prefix(nl + 1);
  }
}

// A "$$$" line closes the entry being gathered and opens the next, so an entry is reported only
// once the following key arrives; finish() reports the last one.
void ImpStream::line(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.rfind("$$$", 0) == 0) {
    if (inEntry_) onEntry_(key_, body_);
    key_.assign(text.substr(3));
    body_.clear();
    inEntry_ = true;
    return;
  }
  // Text ahead of the first key belongs to no entry and is dropped.
  if (!inEntry_) return;
  // The line break goes in front of each further line, so blank lines at the start of a body
  // vanish while later ones are kept.
  if (!body_.empty()) body_ += '\n';
  body_ += text;
}

// Returns whether the output ended on a line break; an unfinished line is the sign of a cut-off
// export. The state is reset, so a second call does not report the entry again.
bool ImpStream::finish() {
  const bool whole = partial_.empty();
  // A cut-off last entry is never written: its text may end anywhere.
  if (inEntry_ && whole) onEntry_(key_, body_);
  inEntry_ = false;
  partial_.clear();
  return whole;
}

// ---- mod2imp ----------------------------------------------------------------------------------

namespace {

// Owns one descriptor, -1 meaning none, and closes it on every way out of a function, early
// returns and exceptions included. A copy would close the same descriptor twice, so the objects
// stay where they were created.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

}  // namespace

// The producer keeps its own copy of the module, so it may outlive the argument. It returns an
// empty text on success and the reason otherwise; exceptions thrown while feeding the stream pass
// through once the child has been stopped.
ImpProducer mod2impProducer(const SwordModule& module) {
  return [module](ImpStream& stream) -> std::string {
    int out[2];
    int err[2];
    if (::pipe(out) != 0) return std::string("não foi possível criar o canal: ") + strerror(errno);
    // Wrapped before the second pipe is tried, so that a failure there still closes the first
    // pair.
    Fd outRead{out[0]}, outWrite{out[1]};
    if (::pipe(err) != 0) return std::string("não foi possível criar o canal: ") + strerror(errno);
    Fd errRead{err[0]}, errWrite{err[1]};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Carried out in the child: its standard output and error become the write ends, and its
    // copies of the read ends are closed.
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite.fd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outRead.fd);
    posix_spawn_file_actions_addclose(&actions, errRead.fd);
    // The module's own library, so that a module of the same name elsewhere is not read.
    std::vector<std::string> env = {"SWORD_PATH=" + module.library.string()};
    // The inherited SWORD_PATH is left out, or the child would get two; 11 is the length of the
    // compared prefix.
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "SWORD_PATH=", 11) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so they are taken only once env has stopped
    // growing; a reallocation could leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "mod2imp";
    std::string name = module.name;
    char* argv[] = {program.data(), name.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, which is why strerror gets
    // the return value below.
    const int spawned = posix_spawnp(&pid, "mod2imp", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends: while one is open, read() never reports the end of
    // the channel and the loop below would not finish.
    outWrite.reset();
    errWrite.reset();
    if (spawned != 0)
      return "não foi possível executar o mod2imp (instale o pacote libsword-utils): " +
             std::string(strerror(spawned));

    // Both channels are read as they fill: a module with damaged data makes mod2imp write a
    // line to its error output for every block it cannot read.
    std::string errors;
    std::size_t errorLines = 0;
    std::string buffer(1 << 16, '\0');
    pollfd fds[2] = {{outRead.fd, POLLIN, 0}, {errRead.fd, POLLIN, 0}};
    // Channels that have not yet reached their end.
    int open = 2;
    while (open > 0) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (pollfd& p : fds) {
        // A hang-up also leads to read(), which first delivers what is still in the pipe and then
        // returns 0.
        if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t n = ::read(p.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          // poll() skips negative descriptors, so the ended channel is no longer watched; its Fd
          // object still closes it.
          p.fd = -1;
          --open;
          continue;
        }
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
        if (p.fd == errRead.fd) {
          // Lines go on being counted after the stored text is full. The limit is tested before
          // appending, so the text can pass 4096 bytes by up to one chunk.
          errorLines += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
          if (errors.size() < 4096) errors += chunk;
          continue;
        }
        // The output is still drained, as mod2imp would block on a full pipe; only the feeding
        // stops.
        if (errorLines > 0) continue;  // a damaged module is refused: the rest is not read
        // The entry callbacks run inside feed() and may throw. The child is then stopped and
        // reaped, so that it is left neither running nor as a zombie.
        try {
          stream.feed(chunk);
        } catch (...) {
          ::kill(pid, SIGTERM);
          ::waitpid(pid, nullptr, 0);
          throw;
        }
      }
    }
    // Handed over apart from the return value, so that runProducer can refuse a damaged module
    // even when the exit status is 0.
    stream.readErrors = errorLines;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    std::string why =
        WIFSIGNALED(status)
            ? "o mod2imp foi interrompido (sinal " + std::to_string(WTERMSIG(status)) + ")"
            : "o mod2imp terminou com erro " + std::to_string(WEXITSTATUS(status));
    // Only lines that open with the tool's own name join the reason.
    for (const std::string& line : splitLines(errors))
      if (const std::string t = collapseSpaces(line); t.rfind("mod2imp:", 0) == 0) why += ": " + t;
    return why;
  };
}

// ---- Keys and entries -------------------------------------------------------------------------

namespace {

// Chapter or verse 0 is accepted here: the Bible import drops such keys, the commentary import
// keeps them.
struct VerseKey {
  int book = 0;
  int chapter = 0;
  int verse = 0;
};

// "Psalms 23:1", "I Corinthians 13:4"; none for a key that is not a verse ("[ Testament 1
// Heading ]") and book 0 for a book outside the catalogue (its name in `unknown`).
std::optional<VerseKey> verseKey(std::string_view key, std::string& unknown) {
  // The last space splits the key, so "I Corinthians 13:4" gives the book name "I Corinthians",
  // chapter 13 and verse 4.
  const std::size_t space = key.rfind(' ');
  const std::size_t colon = key.rfind(':');
  if (key.empty() || key[0] == '[' || space == std::string_view::npos ||
      colon == std::string_view::npos || colon < space)
    return std::nullopt;
  const std::string_view c = key.substr(space + 1, colon - space - 1);
  const std::string_view v = key.substr(colon + 1);
  const auto all = [](std::string_view d) {
    // At most four digits, which keeps stoi within range.
    return !d.empty() && d.size() < 5 &&
           std::all_of(d.begin(), d.end(), [](char x) { return x >= '0' && x <= '9'; });
  };
  if (!all(c) || !all(v)) return std::nullopt;
  VerseKey k{0, std::stoi(std::string(c)), std::stoi(std::string(v))};
  if (const auto book = bookFromSwordName(key.substr(0, space)))
    k.book = *book;
  else
    unknown = std::string(key.substr(0, space));
  return k;
}

// "Verse 1.", "Verses 3-5", "Ver. 7": a paragraph that opens with one of these starts the part
// of a chapter's commentary on those verses; "Whole Psalm." one on the whole chapter.
const std::regex kVerseMarker(
    R"(^\s*Ver(?:ses?|s?\.)?\s*(\d{1,3})(?:\s*(?:-|–|to)\s*(\d{1,3}))?(?:[.,:;\s]|$))",
    std::regex::icase);
const std::regex kWholeMarker(R"(^\s*Whole\s+(?:Psalm|Chapter|Book)\b)", std::regex::icase);

struct Marker {
  int start = 0;  // 0: the whole chapter
  int end = 0;
};

// Only paragraphs can be markers, judged by the first 40 bytes of their first span. "Verses 3-5"
// gives 3 to 5; a backward range such as "Verses 9-3" is cut to verse 9. "Verse 0" is refused, as
// 0 already means the whole chapter.
std::optional<Marker> markerOf(const MarkupBlock& b) {
  if (b.kind != "p" || b.spans.empty()) return std::nullopt;
  // Kept in a named string, because smatch holds iterators into the text it searched.
  const std::string head = b.spans.front().text.substr(0, 40);
  std::smatch m;
  if (std::regex_search(head, m, kWholeMarker)) return Marker{0, 0};
  if (!std::regex_search(head, m, kVerseMarker)) return std::nullopt;
  Marker marker{std::stoi(m[1]), std::stoi(m[1])};
  if (m[2].matched) marker.end = std::max(marker.start, std::stoi(m[2]));
  if (marker.start == 0) return std::nullopt;
  return marker;
}

std::string plainTitle(const MarkupBlock& b) {
  std::string t = b.text();
  std::replace(t.begin(), t.end(), '\n', ' ');
  return collapseSpaces(t);
}

// "ADJUDICATION AT LAW" -> "Adjudication at law"; names with small letters stay as written.
std::string topicName(std::string_view key) {
  std::string name = collapseSpaces(validUtf8(key));
  if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::islower(c); }))
    return name;
  // The cast to unsigned char keeps bytes above 127 within the range that tolower accepts.
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

ResourceInfo resourceInfo(const SwordModule& m, const std::string& id) {
  ResourceInfo info;
  info.id = id;
  info.name = m.description;
  info.source.license = m.license.empty() ? "Ver o módulo" : m.license;
  std::string credit = m.description;
  if (!m.copyright.empty()) credit += " — " + m.copyright;
  credit += " (módulo SWORD " + m.name + (m.version.empty() ? "" : " " + m.version) + ")";
  info.source.attribution = credit;
  info.source.sourceUrl = m.textSource;
  info.extra = {{"lang", m.lang}, {"module", m.name}};
  if (!m.version.empty()) info.extra.emplace_back("version", m.version);
  if (!m.about.empty()) info.extra.emplace_back("about", m.about);
  return info;
}

// What an import counted, for the report.
struct Tally {
  // A set, so that a book is reported once however many of its keys were skipped.
  std::set<std::string> unknownBooks;
  std::size_t malformed = 0;
  std::string firstMalformed;
  std::size_t unknownReferences = 0;

  void notes(BuildResult& r) const {
    for (const std::string& name : unknownBooks)
      r.notes.push_back("livro fora do catálogo ignorado: " + name);
    if (malformed > 0)
      r.notes.push_back("entradas com marcação malformada ignoradas: " + std::to_string(malformed) +
                        " (a primeira em " + firstMalformed + ")");
    if (unknownReferences > 0)
      r.notes.push_back("referências a livros desconhecidos deixadas como texto: " +
                        std::to_string(unknownReferences));
  }

  // The markup of an entry, or none (counted) when it is not well-formed.
  std::optional<MarkupText> convert(std::string_view key, std::string_view body) {
    MarkupText text = osisToMarkup(body);
    if (!text.problems.empty()) {
      // Only the first problem is kept as an example; later ones just add to the count.
      if (malformed++ == 0) firstMalformed = std::string(key) + ": " + text.problems.front();
      return std::nullopt;
    }
    unknownReferences += static_cast<std::size_t>(text.unknownReferences);
    return text;
  }
};

// The order of the tests matters. Feeding stops once errors are reported, which can leave half a
// line behind, so damage is tested before the cut-off it may cause. Callers finish their writer
// after this call, and that step is not reached when it throws.
void runProducer(const SwordModule& m, const ImpProducer& produce, ImpStream& stream) {
  const std::string failure = produce(stream);
  const bool whole = stream.finish();
  if (!failure.empty())
    throw SourceError(m.name, "a exportação falhou (" + failure + "); nenhum pacote foi gravado");
  // Text read around blocks mod2imp could not read lands under the wrong verses.
  if (stream.readErrors > 0)
    throw SourceError(m.name,
                      "os dados instalados do módulo estão danificados (o mod2imp não "
                      "conseguiu ler " +
                          std::to_string(stream.readErrors) +
                          " blocos); reinstale o módulo. Nenhum pacote foi gravado");
  if (!whole)
    throw SourceError(m.name,
                      "a exportação do mod2imp terminou no meio de uma entrada (saída cortada); "
                      "nenhum pacote foi gravado");
}

// ---- Commentaries -----------------------------------------------------------------------------

class CommentaryImport {
 public:
  CommentaryImport(const SwordModule& m, const fs::path& out, const std::string& id,
                   Versification map)
      : writer_(out, resourceInfo(m, id)), map_(std::move(map)) {}

  // Entries are held back one group at a time, because only the next key shows whether the verse
  // range goes on.
  void entry(std::string_view key, std::string_view body) {
    std::string unknown;
    const auto k = verseKey(key, unknown);
    if (!k) return;
    if (k->book == 0) {
      tally_.unknownBooks.insert(unknown);
      return;
    }
    // Linked verses: the same text under consecutive keys is one entry on the range.
    if (group_ && group_->key.book == k->book && group_->key.chapter == k->chapter &&
        k->verse == group_->lastVerse + 1 && body == group_->body) {
      // With the same text under verses 3, 4 and 5, the group starts at 3 and lastVerse grows to
      // 5.
      group_->lastVerse = k->verse;
      return;
    }
    // A blank body writes nothing but does interrupt a range: the verse after it no longer equals
    // lastVerse + 1.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    flush();
    group_ = Group{*k, k->verse, std::string(key), std::string(body)};
  }

  // The last group is still waiting and must be flushed before the entries are counted. An import
  // without entries throws ahead of writer_.finish().
  BuildResult finish(const std::string& id, const fs::path& file) {
    flush();
    BuildResult r{id, file, static_cast<std::size_t>(writer_.entryCount()), {}};
    if (r.rows == 0) throw SourceError(id, "nenhuma entrada de comentário legível");
    writer_.finish();
    tally_.notes(r);
    return r;
  }

 private:
  // keyText is the first key of the range as exported, kept for the note on malformed markup.
  struct Group {
    VerseKey key;
    int lastVerse = 0;
    std::string keyText;
    std::string body;
  };

  // Chapter or verse 0 names no single verse, so it passes unmapped. The book comes from group_,
  // which must be set.
  std::pair<int, int> standard(int chapter, int verse) const {
    if (verse == 0 || chapter == 0) return {chapter, verse};
    return map_.toStandard(group_->key.book, chapter, verse);
  }

  void add(int chapter, int start, int end, const std::string& title,
           std::vector<MarkupBlock>& blocks) {
    if (blocks.empty()) return;
    const auto [c, s] = standard(chapter, start);
    auto [endChapter, e] = standard(chapter, end);
    // Mapping can carry the end into another chapter or ahead of the start; an entry holds one
    // chapter only, so it then shrinks to its start verse.
    if (endChapter != c || e < s) e = s;
    writer_.addEntry({group_->key.book, c, s, e, title, std::move(blocks)});
    // A moved-from vector has unspecified content; clearing it makes it ready for the next part.
    blocks.clear();
  }

  void flush() {
    if (!group_) return;
    const std::optional<MarkupText> text = tally_.convert(group_->keyText, group_->body);
    if (text) split(text->blocks);
    // Reset last, since split() and add() read the book and chapter from group_.
    group_.reset();
  }

  // One entry per part: headings end a part and name the next ones; in a chapter's commentary
  // written under one key, "Verse n." paragraphs open the parts on those verses, and what stands
  // outside them is on the whole chapter.
  void split(const std::vector<MarkupBlock>& blocks) {
    const int chapter = group_->key.chapter;
    const bool marked = std::any_of(blocks.begin(), blocks.end(),
                                    [](const MarkupBlock& b) { return markerOf(b).has_value(); });
    const int groupStart = group_->key.verse;
    const int groupEnd = group_->lastVerse;
    // Without markers, every part keeps the verse range of the group.
    int start = marked ? 0 : groupStart;
    int end = marked ? 0 : groupEnd;
    std::string title;
    std::vector<MarkupBlock> part;
    // Take a heading "Grace", a paragraph A, "Verse 1. B", a paragraph C and "Verses 3-5 D". The
    // parts are A on the whole chapter, B with C on verse 1, and D on verses 3 to 5, all titled
    // "Grace".
    for (const MarkupBlock& b : blocks) {
      if (b.kind == "h") {
        add(chapter, start, end, title, part);
        // The heading becomes the title and is not pushed as a block; one with no text after it
        // leaves no entry, since add() ignores empty parts.
        title = plainTitle(b);
        // A heading also ends the reach of the last marker.
        if (marked) start = end = 0;
        continue;
      }
      if (marked) {
        if (const auto m = markerOf(b)) {
          add(chapter, start, end, title, part);
          start = m->start;
          end = m->end;
        }
      }
      part.push_back(b);
    }
    // Nothing follows the last part to close it, so it is added here.
    add(chapter, start, end, title, part);
  }

  CommentaryWriter writer_;
  Versification map_;
  std::optional<Group> group_;
  Tally tally_;
};

// ---- Bibles -----------------------------------------------------------------------------------

BuildResult importBible(const SwordModule& m, const fs::path& file, const std::string& id,
                        const Versification& map, const ImpProducer& produce) {
  const auto field = [&](const char* key) {
    const auto it = m.fields.find(key);
    return it == m.fields.end() ? std::string() : it->second;
  };
  const ResourceInfo credits = resourceInfo(m, id);
  TranslationInfo info{
      .id = id,
      .lang = m.lang,
      .direction = field("Direction") == "RtoL" ? "rtl" : "ltr",
      .name = m.description,
      .abbreviation = field("Abbreviation").empty() ? m.name : field("Abbreviation"),
      .versionDate = field("SwordVersionDate"),
      .source = credits.source};
  BibleWriter writer(file, info);
  Tally tally;
  ImpStream stream([&](std::string_view key, std::string_view body) {
    std::string unknown;
    const auto k = verseKey(key, unknown);
    if (!k) return;
    if (k->book == 0) {
      tally.unknownBooks.insert(unknown);
      return;
    }
    if (k->chapter == 0 || k->verse == 0) return;
    const std::string text = stripOsisMarkup(body);
    if (text.empty()) return;
    const auto [c, v] = map.toStandard(k->book, k->chapter, k->verse);
    // The writer gets the standard chapter and verse first, then the module's own numbers.
    writer.addVerse({k->book, c, v, k->chapter, k->verse, text});
  });
  runProducer(m, produce, stream);
  BuildResult r{id, file, writer.verseCount(), {}};
  // Checked before finish(), so that an import without verses completes no pack.
  if (r.rows == 0) throw SourceError(id, "nenhum versículo legível");
  writer.finish();
  tally.notes(r);
  return r;
}

// ---- Topics -----------------------------------------------------------------------------------

BuildResult importTopics(const SwordModule& m, const fs::path& file, const std::string& id,
                         const ImpProducer& produce) {
  TopicsWriter writer(file, resourceInfo(m, id));
  Tally tally;
  ImpStream stream([&](std::string_view key, std::string_view body) {
    const std::string name = topicName(key);
    // Names that open with a bracket are passed over, as verseKey does with such keys.
    if (name.empty() || name[0] == '[') return;
    const std::optional<MarkupText> text = tally.convert(key, body);
    if (!text || text->blocks.empty()) return;
    writer.addTopic({name, text->blocks});
  });
  runProducer(m, produce, stream);
  BuildResult r{id, file, static_cast<std::size_t>(writer.topicCount()), {}};
  if (r.rows == 0) throw SourceError(id, "nenhum tópico legível");
  writer.finish();
  tally.notes(r);
  return r;
}

}  // namespace

// Keeps letters, digits, "-" and "_", in lower case and at most 64 of them: "spaRV1909eb" becomes
// "sparv1909eb". The result is empty when no character qualifies, and importSwordModule refuses
// that.
std::string swordPackId(const std::string& moduleName) {
  std::string id;
  for (const char c : moduleName)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
      id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id.substr(0, 64);
}

const std::vector<KnownSwordModule>& debianSwordModules() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<KnownSwordModule> modules = {
      {"tdavid", "TDavid", "sword-comm-tdavid"},
      {"mhcc", "MHCC", "sword-comm-mhcc"},
      {"scofield", "Scofield", "sword-comm-scofield"},
      {"naves", "Nave", "sword-dict-naves"},
      {"rv1909", "spaRV1909eb", "sword-text-sparv"}};
  return modules;
}

// Names are compared after folding by swordPackId, so case does not matter: "SPARV1909EB" gives
// "rv1909", while an unlisted "KJV" gives plain "kjv".
std::string importedPackId(const std::string& moduleName) {
  const std::string id = swordPackId(moduleName);
  for (const KnownSwordModule& m : debianSwordModules())
    if (swordPackId(m.name) == id) return m.id;
  return id;
}

BuildResult importSwordModule(const SwordModule& m, const fs::path& outDir,
                              const ImpProducer& produce, const SwordImportOptions& options) {
  if (m.locked)
    throw SourceError(m.name,
                      "o módulo é bloqueado (cifrado) e não pode ser importado; só os módulos "
                      "abertos podem virar pacotes");
  // Thrown as its own type, so that a caller can tell a module passed over from a failed import.
  if (m.kind == SwordKind::Strongs)
    throw SwordSkipped(m.name +
                       ": dicionário de Strong ignorado (o pacote do léxico já traz as "
                       "definições)");
  if (m.kind == SwordKind::Other)
    throw SourceError(m.name, "módulos do tipo " + m.driver + " não são importados");
  // An id given by the caller wins over the one made from the module name.
  const std::string id = options.id.value_or(swordPackId(m.name));
  if (id.empty()) throw SourceError(m.name, "o nome do módulo não dá um identificador de pacote");
  fs::create_directories(outDir);
  const fs::path file = outDir / (id + ".db");
  // An unknown versification does not stop the import: a default Versification stands in, and a
  // note is added at the end.
  auto map = swordVersification(m.versification);
  BuildResult r;
  if (m.kind == SwordKind::Topics) {
    r = importTopics(m, file, id, produce);
  } else if (m.kind == SwordKind::Bible) {
    r = importBible(m, file, id, map.value_or(Versification{}), produce);
  } else {
    // The callback refers to this object, so it is declared before the stream. Its finish() has to
    // follow runProducer, which delivers the last entry.
    CommentaryImport import(m, file, id, map.value_or(Versification{}));
    ImpStream stream([&](std::string_view key, std::string_view body) { import.entry(key, body); });
    runProducer(m, produce, stream);
    r = import.finish(id, file);
  }
  if (!map)
    r.notes.push_back("numeração " + m.versification +
                      " desconhecida: os versículos ficaram com os números do módulo");
  return r;
}

SwordModule findSwordModule(const std::string& name, const std::vector<fs::path>& libraries) {
  std::vector<std::string> problems;
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  // Libraries are tried in the given order, and the first .conf whose file name matches, case
  // aside, ends the search.
  for (const fs::path& library : libraries) {
    std::error_code ec;
    // With ec given, a library without a mods.d folder makes an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(library / "mods.d", ec)) {
      if (entry.path().extension() != ".conf") continue;
      // The .conf is usually named after the module; its [Name] line decides.
      if (lower(entry.path().stem().string()) != lower(name)) continue;
      return readSwordConf(entry.path(), library);
    }
  }
  // Only when no file name fits are the modules looked up by the names they carry themselves.
  for (SwordModule& m : findSwordModules(libraries, problems))
    if (lower(m.name) == lower(name)) return std::move(m);
  std::string where;
  for (const fs::path& l : libraries) where += (where.empty() ? "" : ", ") + l.string();
  throw SourceError(name, "módulo SWORD não instalado" +
                              (where.empty() ? std::string(" (nenhuma biblioteca SWORD encontrada)")
                                             : " em " + where));
}

BuildResult buildSword(const std::string& moduleName, const std::vector<fs::path>& libraries,
                       const fs::path& outDir, const SwordImportOptions& options) {
  // Throws when the module is not found, before mod2imp is started or a pack is opened.
  const SwordModule m = findSwordModule(moduleName, libraries);
  return importSwordModule(m, outDir, mod2impProducer(m), options);
}

}  // namespace kalamo::pack
