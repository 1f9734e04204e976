#pragma once
// The bytes of attachments between the page and this device's store: attaching a file
// (attachFile) and reading the stored bytes back for display (attachments.getBlob). Bytes
// travel as base64 text, since every call is JSON.

#include "api/method_table.h"
#include "data/attachments/blob_store.h"
#include "data/study_service.h"

namespace kalamo::api {

void addAttachmentFileMethods(MethodTable& table, data::StudyService& service,
                              data::BlobStore& blobs);

}  // namespace kalamo::api
