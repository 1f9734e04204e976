#pragma once
// The bytes of attachments between the page and this device's store: attaching a file
// (attachFile) and reading the stored bytes back for display (attachments.getBlob). Bytes
// travel as base64 text, since every call is JSON.

#include "api/methods/registrar.h"
#include "data/attachments/blob_store.h"

namespace kalamo::api {

void addAttachmentFileMethods(Registrar& def, data::BlobStore& blobs);

}  // namespace kalamo::api
