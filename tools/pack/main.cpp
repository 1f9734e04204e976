// kalamo-pack: builds content packs from open sources, one sub-command per source format.
//
//   kalamo-pack livre       --source DIR  --out FILE    Bíblia Livre tagged text
//   kalamo-pack almeida     --source DIR  --out FILE    Almeida 1911 JSON
//   kalamo-pack web         --source FILE --out FILE    World English Bible (SWORD IMP)
//   kalamo-pack kjv         --source FILE --out FILE    KJV Pure Cambridge Edition (SWORD IMP)
//   kalamo-pack tischendorf --source DIR  --out FILE    Tischendorf 8th ed., word per line
//   kalamo-pack codex       --source DIR  --out FILE    Westminster Leningrad Codex (OSIS)
//   kalamo-pack xrefs       --source FILE --pack FILE   OpenBible.info cross references
//   kalamo-pack spurgeon    --source FILE --out FILE    Morning and Evening (devotional, JSON)
//   kalamo-pack dailylight  --source FILE --out FILE    Daily Light on the Daily Path (devotional)
//   kalamo-pack christinsong --source DIR --out FILE    Christ in Song 1908 (hymnal, Markdown)
//   kalamo-pack creeds      --source DIR  --out DIR     Creeds.json documents (a book pack each)
//   kalamo-pack sermons     --source DIR  --out FILE    Spurgeon's sermons (book, Markdown)
//   kalamo-pack lexicon     --content DIR --out FILE    Hebrew and Greek words, Strong, morphology
//   kalamo-pack sword MODULE [--sword-path DIR] [--id ID] --out DIR
//                                                        an installed SWORD module (via mod2imp)
//   kalamo-pack defaults    --content DIR --out DIR     every pack the content folder allows

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "pack/sources/bible_builds.h"
#include "pack/sources/content_builds.h"
#include "pack/sources/lexicon_build.h"
#include "pack/sources/resource_builds.h"
#include "pack/sources/sword_import.h"

namespace {

using kalamo::pack::BuildResult;
namespace fs = std::filesystem;

using Options = std::map<std::string, std::string>;

Options readOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size())
      throw std::invalid_argument("Argumento inesperado: " + args[i]);
    options[args[i].substr(2)] = args[i + 1];
    ++i;
  }
  return options;
}

std::string required(const Options& options, const std::string& name) {
  const auto it = options.find(name);
  if (it == options.end() || it->second.empty())
    throw std::invalid_argument("Falta a opção --" + name);
  return it->second;
}

void report(const BuildResult& r) {
  std::cout << r.id << ": " << r.rows << " linhas em " << r.file.string() << "\n";
  for (const std::string& note : r.notes) std::cout << "  " << note << "\n";
}

int usage() {
  std::cerr << "Uso: kalamo-pack COMANDO opções\n"
               "  livre|almeida|tischendorf|codex --source PASTA --out ARQUIVO.db\n"
               "  web|kjv --source ARQUIVO.imp --out ARQUIVO.db\n"
               "  xrefs --source cross_references.txt --pack ARQUIVO.db\n"
               "  spurgeon --source spurgeon-morning-evening.json --out ARQUIVO.db\n"
               "  dailylight --source Daily_Light.psv --out ARQUIVO.db\n"
               "  christinsong|sermons --source PASTA --out ARQUIVO.db\n"
               "  creeds --source PASTA --out PASTA\n"
               "  lexicon --content PASTA --out ARQUIVO.db\n"
               "  sword MÓDULO [--sword-path PASTA] [--id ID] --out PASTA\n"
               "  defaults --content PASTA --out PASTA\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  try {
    if (command == "sword") {
      if (argc < 3 || std::string(argv[2]).rfind("--", 0) == 0) return usage();
      const Options o = readOptions(std::vector<std::string>(argv + 3, argv + argc));
      kalamo::pack::SwordImportOptions options;
      if (const auto id = o.find("id"); id != o.end()) options.id = id->second;
      const auto path = o.find("sword-path");
      const std::vector<fs::path> libraries = path != o.end()
                                                  ? std::vector<fs::path>{path->second}
                                                  : kalamo::pack::defaultSwordLibraries();
      try {
        report(kalamo::pack::buildSword(argv[2], libraries, required(o, "out"), options));
      } catch (const kalamo::pack::SwordSkipped& skipped) {
        std::cout << skipped.what() << "\n";
      }
      return 0;
    }
    const Options o = readOptions(std::vector<std::string>(argv + 2, argv + argc));
    using Builder = std::function<BuildResult(const fs::path&, const fs::path&)>;
    const std::map<std::string, Builder> builders = {
        {"livre", kalamo::pack::buildLivre},
        {"almeida", kalamo::pack::buildAlmeida},
        {"web", kalamo::pack::buildWeb},
        {"kjv", kalamo::pack::buildKjv},
        {"tischendorf", kalamo::pack::buildTischendorf},
        {"codex", kalamo::pack::buildCodex},
        {"spurgeon", kalamo::pack::buildSpurgeon},
        {"dailylight", kalamo::pack::buildDailyLight},
        {"christinsong", kalamo::pack::buildChristInSong},
        {"sermons", kalamo::pack::buildSermons},
    };
    if (const auto it = builders.find(command); it != builders.end()) {
      report(it->second(required(o, "source"), required(o, "out")));
    } else if (command == "xrefs") {
      report(kalamo::pack::addCrossReferences(required(o, "source"), required(o, "pack")));
    } else if (command == "lexicon") {
      report(kalamo::pack::buildLexicon(required(o, "content"), required(o, "out")));
    } else if (command == "creeds") {
      for (const BuildResult& r :
           kalamo::pack::buildCreeds(required(o, "source"), required(o, "out")))
        report(r);
    } else if (command == "defaults") {
      const auto results = kalamo::pack::buildDefaults(
          required(o, "content"), required(o, "out"), [](const BuildResult& r) { report(r); },
          [](const std::string& problem) { std::cerr << problem << "\n"; });
      if (results.failures > 0) return 1;
    } else {
      return usage();
    }
  } catch (const std::exception& e) {
    std::cerr << "kalamo-pack " << command << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
