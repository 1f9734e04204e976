/*
 * Answers which notes cite a passage or a topic by parsing the note bodies afresh on every call;
 * no index of links is kept, so nothing has to be updated when a note changes. getPassageBacklinks
 * stops at a note's first matching citation, while getTopic goes on through all the links of a
 * matching note to count what is cited beside the topic. Both rely on withLinks giving the latest
 * changed note first, and both shape their notes through noteLinkItem.
 */
#include "data/services/links.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "data/packs/portuguese_collation.h"
#include "data/packs/topics_pack.h"
#include "data/repos/notes_repo.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/snippet.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr std::size_t kTitleMax = 90;  // UTF-16 code units

}  // namespace

std::string noteListTitle(const Note& note) {
  std::string title = text::noteTitle(note.body);
  if (text::utf16Length(title) > kTitleMax)
    return text::utf16Prefix(title, kTitleMax - 1) + std::string(text::kEllipsis);
  if (!title.empty()) return title;
  if (note.kind == kNoteKind) return "Nota";
  title = note.kind == kSermonPreached ? "Sermão pregado" : "Sermão ouvido";
  // A source of only spaces counts as none; otherwise it is added as stored, untrimmed.
  if (note.source && !text::trimSpaces(*note.source).empty()) title += " · " + *note.source;
  return title;
}

std::string notePassageRef(const Note& note, std::string_view ui) {
  return text::formatReference(
      text::PassageRef{static_cast<int>(note.book), static_cast<int>(note.chapter),
                       static_cast<int>(note.verseStart), static_cast<int>(note.verseEnd)},
      ui);
}

// `ref` is the passage the note is attached to, not the one it cites; what it cites shows in
// `label`, taken from the link the caller matched.
json noteLinkItem(const Note& note, const text::NoteLink& link, std::string_view ui) {
  return json{{"id", note.id},
              {"title", noteListTitle(note)},
              {"ref", notePassageRef(note, ui)},
              {"kind", note.kind},
              {"label", link.label}};
}

// A single verse is a range whose first and last are the same.
json getBacklinks(StudyData& data, std::int64_t book, std::int64_t chapter, std::int64_t verse,
                  std::string_view ui) {
  return getPassageBacklinks(data, static_cast<int>(book), static_cast<int>(chapter),
                             static_cast<int>(verse), static_cast<int>(verse), ui);
}

json getPassageBacklinks(StudyData& data, int book, int chapter, int first, int last,
                         std::string_view ui) {
  // The empty state and a missing notes store give an empty list, not an error.
  if (data.empty() || !data.notes) return json::array();
  json items = json::array();
  for (const Note& note : data.notes->withLinks()) {
    // Two closed ranges overlap when each starts no later than the other ends. With 18-20 on
    // screen, a note on 16-18 is attached here (16 <= 20 and 18 <= 18) and is skipped; one on
    // 16-17 is not (18 <= 17 fails), so its citations are looked at.
    const bool attachedHere = note.book == book && note.chapter == chapter &&
                              note.verseStart <= last && first <= note.verseEnd;
    if (attachedHere) continue;
    for (const text::NoteLink& link : text::noteLinks(note.body, ui)) {
      if (text::linkMeetsVerses(link, book, chapter, first, last)) {
        items.push_back(noteLinkItem(note, link, ui));
        // One item per note, however many of its links meet the range.
        break;
      }
    }
  }
  return items;
}

json getTopic(StudyData& data, std::string_view topic, std::string_view ui) {
  data.needPacks();
  // Topics are compared by key, so different spellings with the same key count as one topic.
  const std::string key = text::topicKey(topic);
  std::string title(text::trimSpaces(topic));
  json notes = json::array();
  struct Related {
    std::string topic;
    int count = 0;
  };
  std::map<std::string, Related> related;  // by key
  std::map<std::string, int> passages;     // by ref

  for (const Note& note : data.notes->withLinks()) {
    const std::vector<text::NoteLink> links = text::noteLinks(note.body, ui);
    const auto match = std::find_if(links.begin(), links.end(), [&](const text::NoteLink& l) {
      return l.kind == text::NoteLink::Kind::topic && l.key == key;
    });
    if (match == links.end()) continue;
    // Must run before the push below: `notes` is empty only at the first match, whose spelling
    // becomes the title.
    if (notes.empty()) title = match->topic;
    notes.push_back(noteLinkItem(note, *match, ui));

    // New sets for each note make the counts below numbers of notes, not of citations: a note
    // citing the same passage three times adds 1.
    std::set<std::string> seenTopics, seenRefs;
    for (const text::NoteLink& link : links) {
      if (link.kind == text::NoteLink::Kind::topic) {
        if (link.key == key || !seenTopics.insert(link.key).second) continue;
        // try_emplace leaves an existing entry alone, so the spelling shown is that of the first
        // note met and later ones only raise the count.
        Related& r = related.try_emplace(link.key, Related{link.topic, 0}).first->second;
        ++r.count;
      } else if (seenRefs.insert(link.ref).second) {
        ++passages[link.ref];
      }
    }
  }

  // A map can't be ordered by its values, so the pairs are copied out and sorted by count, highest
  // first, with ties in Portuguese alphabetical order of the key.
  std::vector<std::pair<std::string, Related>> topics(related.begin(), related.end());
  std::stable_sort(topics.begin(), topics.end(), [](const auto& a, const auto& b) {
    if (a.second.count != b.second.count) return a.second.count > b.second.count;
    return comparePortuguese(a.first, b.first) < 0;
  });
  json relatedOut = json::array();
  for (const auto& [k, r] : topics)
    relatedOut.push_back(json{{"topic", r.topic}, {"key", k}, {"count", r.count}});

  std::vector<std::pair<std::string, int>> refs(passages.begin(), passages.end());
  std::stable_sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return comparePortuguese(a.first, b.first) < 0;
  });
  json passagesOut = json::array();
  for (const auto& [ref, count] : refs) passagesOut.push_back(json{{"ref", ref}, {"count", count}});

  // The topic in the installed topical indexes (Nave's): the passages they list under it.
  json packTopics = json::array();
  for (const auto& pack : data.topics)
    if (auto found = pack->find(key)) packTopics.push_back(*found);

  // A topic that no note cites is still `ok`, with empty lists and whatever the installed indexes
  // hold for the key.
  return json{{"ok", true},
              {"topic", title},
              {"key", key},
              {"notes", std::move(notes)},
              {"related", relatedOut},
              {"passages", passagesOut},
              {"packTopics", std::move(packTopics)}};
}

}  // namespace kalamo::data
