#pragma once
// The opened data set every study function receives: the Bible library, the resource
// readers and the repositories of user data, each over its own database client. The study
// service builds it on the first call that needs data and drops it whole before a pack is
// installed or removed; every reader cache dies with it.
//
// Members are shared pointers so that this header needs only forward declarations and a
// function can be tested over a hand-built data set.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalamo::data {

class BibleLibrary;
class NotesRepo;
class MarksRepo;
class TextMarksRepo;
class InkRepo;
class SettingsRepo;
class PlansRepo;
class AttachmentsRepo;
class SyncRepo;
class LexiconPack;
class DevotionalPack;
class HymnalPack;
class EbookPack;
class CommentaryPack;
class TopicsPack;

// Raised in the empty state by the functions that need data; what() is the no-packs message.
class NoPacksError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StudyData {
  // Set in the empty state (no pack installed), to the message naming the packs folder; every
  // reader is null / empty then. The user database is open all the same, so that a new device
  // can sign in, sync, import a sync file and keep its preferences before it has a Bible.
  std::optional<std::string> noPacks;

  bool empty() const { return noPacks.has_value(); }
  // Raises NoPacksError in the empty state; for the functions that cannot answer without a
  // pack (the notes and marks of a passage, which the reader shows).
  void needPacks() const {
    if (noPacks) throw NoPacksError(*noPacks);
  }
  // For the functions over the user's own data, which needs no pack: raises NoPacksError only
  // in an empty state whose user database did not open.
  void needUserData() const {
    if (noPacks && !settings) throw NoPacksError(*noPacks);
  }

  std::shared_ptr<BibleLibrary> bible;

  std::shared_ptr<SyncRepo> sync;
  std::shared_ptr<NotesRepo> notes;
  std::shared_ptr<MarksRepo> marks;
  std::shared_ptr<TextMarksRepo> textMarks;
  std::shared_ptr<InkRepo> ink;
  std::shared_ptr<SettingsRepo> settings;
  std::shared_ptr<PlansRepo> plans;
  std::shared_ptr<AttachmentsRepo> attachments;

  // Resource readers: the first lexicon pack; devotionals with spurgeon, dailylight and
  // checkbook first, then by id; hymnals, books, commentaries and topics in pack list order. Absent
  // readers are null / empty.
  std::shared_ptr<LexiconPack> lexicon;
  std::vector<std::shared_ptr<DevotionalPack>> devotionals;
  std::vector<std::shared_ptr<HymnalPack>> hymnals;
  std::vector<std::shared_ptr<EbookPack>> ebooks;
  // Commentaries and topical indexes, in pack list order.
  std::vector<std::shared_ptr<CommentaryPack>> commentaries;
  std::vector<std::shared_ptr<TopicsPack>> topics;
};

}  // namespace kalamo::data
