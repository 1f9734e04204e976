#pragma once
// The records of files attached to notes. Every function raises NoPacksError in the empty state.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/repos/attachment.h"
#include "data/study_data.h"

namespace kalamo::data {

Attachment addAttachment(StudyData& data, const AttachmentInput& input);
bool removeAttachment(StudyData& data, const std::string& id);
std::vector<Attachment> getAttachments(StudyData& data);
AttachmentSyncState getAttachmentSyncState(StudyData& data);
void markAttachmentUploaded(StudyData& data, const std::string& id, bool bump);
// The records whose bytes the server does not hold yet, each with deletedAt null.
nlohmann::json getUnconfirmedAttachments(StudyData& data);
// The ids of the records removed.
std::vector<std::string> purgeOrphanAttachments(StudyData& data);

}  // namespace kalamo::data
