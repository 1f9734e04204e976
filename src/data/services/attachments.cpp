/*
 * Forwards attachment operations to the repository held in data.attachments. Each function calls
 * needUserData() before anything else, because the next statement dereferences data.attachments;
 * that check must stay first in any function added here.
 */
#include "data/services/attachments.h"

#include "data/repos/attachments_repo.h"

namespace kalamo::data {

Attachment addAttachment(StudyData& data, const AttachmentInput& input) {
  data.needUserData();
  return data.attachments->add(input);
}

bool removeAttachment(StudyData& data, const std::string& id) {
  data.needUserData();
  return data.attachments->remove(id);
}

std::vector<Attachment> getAttachments(StudyData& data) {
  data.needUserData();
  return data.attachments->all();
}

AttachmentSyncState getAttachmentSyncState(StudyData& data) {
  data.needUserData();
  return data.attachments->syncState();
}

void markAttachmentUploaded(StudyData& data, const std::string& id, bool bump) {
  data.needUserData();
  data.attachments->markUploaded(id, bump);
}

nlohmann::json getUnconfirmedAttachments(StudyData& data) {
  data.needUserData();
  nlohmann::json out = nlohmann::json::array();
  for (const Attachment& record : data.attachments->unconfirmed()) {
    nlohmann::json item = record;
    // Set after the record is converted, so the key ends up present and null whatever the
    // conversion wrote. It must come before the move below, which leaves item without its content.
    item["deletedAt"] = nullptr;
    out.push_back(std::move(item));
  }
  return out;
}

std::vector<std::string> purgeOrphanAttachments(StudyData& data) {
  data.needUserData();
  return data.attachments->purgeOrphans();
}

}  // namespace kalamo::data
