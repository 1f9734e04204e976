/*
 * Builds a graph of notes, chapters and topics from the recent notes. Each note gets a node, is
 * joined to its own chapter, and is then joined to whatever its body cites. GraphBuilder holds the
 * state of one request and absorbs repeats, so the loop can ask for the same node or edge again
 * without checking.
 */
#include "data/services/note_graph.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/repos/notes_repo.h"
#include "data/services/links.h"
#include "text/note_links.h"
#include "text/reference.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

// Nodes and edges in creation order, with the look-ups that keep them unique.
class GraphBuilder {
 public:
  // The node's id; created with this kind, label and target on first use.
  std::string node(std::string id, const char* kind, const std::string& label,
                   const std::string& target) {
    // The size is read before the push, so the stored index is the place the new node is about to
    // take.
    if (index_.try_emplace(id, nodes_.size()).second)
      nodes_.push_back({id, kind, label, target, 0});
    return id;
  }

  void edge(const std::string& from, const std::string& to, const char* kind) {
    // The pair leaves out the kind, so the first edge between two nodes wins: a note on a chapter
    // that also cites it keeps only "attached", which is added first.
    if (from == to || !joined_.emplace(from, to).second) return;
    edges_.push_back(json{{"from", from}, {"to", to}, {"kind", kind}});
    // `at` throws for an unknown id, so both ends must have gone through node() before they are
    // joined.
    ++nodes_[index_.at(from)].degree;
    ++nodes_[index_.at(to)].degree;
  }

  json nodesJson() const {
    json out = json::array();
    for (const Node& n : nodes_)
      out.push_back(json{{"id", n.id},
                         {"kind", n.kind},
                         {"label", n.label},
                         {"target", n.target},
                         {"degree", n.degree}});
    return out;
  }
  const json& edges() const { return edges_; }

 private:
  struct Node {
    std::string id;
    // Only the pointer is kept, so callers must pass text that outlives the builder, such as a
    // literal.
    const char* kind;
    std::string label;
    std::string target;
    int degree;
  };
  std::vector<Node> nodes_;
  // Holds positions in nodes_ and not pointers, which would dangle when the vector grows.
  std::map<std::string, std::size_t> index_;
  std::set<std::pair<std::string, std::string>> joined_;
  json edges_ = json::array();
};

// The node of a chapter, or of a whole book with chapter 0.
std::string passageNode(GraphBuilder& graph, int book, int chapter, std::string_view ui) {
  // Verses are never set, so citations of different verses in one chapter share a node.
  text::PassageRef ref{book, std::nullopt, std::nullopt, std::nullopt};
  if (chapter > 0) ref.chapter = chapter;
  const std::string label = text::formatReference(ref, ui);
  return graph.node("passage:" + std::to_string(book) + ":" + std::to_string(chapter), "passage",
                    label, label);
}

}  // namespace

json getNoteGraph(StudyData& data, std::int64_t limit, std::string_view ui) {
  if (data.empty())
    return json{{"ok", true}, {"nodes", json::array()}, {"edges", json::array()}, {"truncated", 0}};
  // A negative limit would reach the query as no limit at all, so it is raised to 0. Zero then
  // skips the query and counts every live note as truncated.
  limit = std::max<std::int64_t>(0, limit);
  GraphBuilder graph;
  const std::vector<Note> notes = limit > 0 ? data.notes->recent(limit) : std::vector<Note>{};
  for (const Note& note : notes) {
    const std::string self =
        graph.node("note:" + note.id, "note", noteListTitle(note), notePassageRef(note, ui));
    graph.edge(self,
               passageNode(graph, static_cast<int>(note.book), static_cast<int>(note.chapter), ui),
               "attached");
    for (const text::NoteLink& link : text::noteLinks(note.body, ui)) {
      if (link.kind == text::NoteLink::Kind::passage) {
        graph.edge(self, passageNode(graph, link.book, link.chapter.value_or(0), ui), "cites");
      } else {
        graph.edge(self, graph.node("topic:" + link.key, "topic", link.topic, link.topic), "cites");
      }
    }
  }
  const std::int64_t live = data.notes->countLive();
  const std::int64_t shown = static_cast<std::int64_t>(notes.size());
  // With 320 live notes and 300 shown, truncated is 20.
  return json{{"ok", true},
              {"nodes", graph.nodesJson()},
              {"edges", graph.edges()},
              {"truncated", live > shown ? live - shown : 0}};
}

}  // namespace kalamo::data
