#pragma once
// The user's notes as a folder of Markdown files, out and back in: one .md file per live note in
// a folder per book, each with YAML front matter (id, kind, passage, times, sermon fields,
// topics, attachments) and the body as stored, its attachment links pointing at copies in
// anexos/; an Índice.md per book linking its notes. Any editor that reads Markdown (and wiki
// links) reads them.
//
// An import reads such a folder, or any folder of Markdown: a file with an `id` in its front
// matter is that note, merged like a sync record (the newer `updated` wins, the local note on a
// tie; a file edited after its export counts as newer); a file without one becomes a new note on
// the first passage named in its file name or first line. Linked images and audio inside the
// folder are attached once per SHA-256. Nothing is ever deleted. A file that cannot be taken
// gets one Portuguese line in `problems` and changes nothing; the rest goes on.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "data/attachments/blob_store.h"
#include "data/clock.h"
#include "data/markdown/note_folder.h"
#include "data/study_data.h"
#include "data/sync/merge_report.h"

namespace kalamo::data {

struct MarkdownExport {
  std::int64_t notes = 0;
  std::int64_t attachments = 0;
  std::string folder;  // the name of the folder (or zip) written
  std::vector<std::string> problems;
  // "12 notas exportadas para Kalamo notas 2027-01-04." (with the attachments when there are some:
  // "12 notas e 3 anexos exportados para ...")
  std::string message;
};

struct MarkdownImport {
  MergeReport merge;
  std::int64_t files = 0;  // Markdown files read (index files included)
  std::vector<std::string> problems;
  std::string message;  // summarizeMerge of `merge`
};

// {notes, attachments, folder, problems, message}
void to_json(nlohmann::json& j, const MarkdownExport& e);
// {merge, files, problems, message}
void to_json(nlohmann::json& j, const MarkdownImport& i);

// The name of an export: "Kalamo notas 2027-01-04" (today, local calendar).
std::string markdownExportName(std::int64_t nowMs);

// Raise NoPacksError in the empty state and NoteFolderError when the folder cannot be used.
MarkdownExport exportNotesMarkdown(StudyData& data, const BlobStore& blobs, FolderWriter& out,
                                   const std::string& folderName);
MarkdownImport importNotesMarkdown(StudyData& data, BlobStore& blobs, const FolderReader& in,
                                   const Clock& clock = systemClock());

// On disk: the export goes into a new folder "Kalamo notas {date}" inside `parent` (numbered
// when taken).
MarkdownExport exportNotesMarkdown(StudyData& data, const BlobStore& blobs,
                                   const std::filesystem::path& parent);
MarkdownImport importNotesMarkdown(StudyData& data, BlobStore& blobs,
                                   const std::filesystem::path& folder);

}  // namespace kalamo::data
