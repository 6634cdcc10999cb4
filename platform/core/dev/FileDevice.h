#pragma once
// File device contexts (OD_FILE): one document file, drawn or (CSV) given as bytes, written whole at
// DEVESC_ENDDOC.

#include "core/base/Backend.h"
#include "core/gpi/DeviceContext.h"

namespace platform {

// A device context for the file the request names, or DEV_ERROR when its type or form is not served.
HDC OpenFileDc(const DevOpenRequest& request);
// in: the document's title for DEVESC_STARTDOC, the bytes for DEVESC_RAWDATA.
LONG FileEscape(DeviceContext& dc, LONG code, const std::string& in);
// A document never ended leaves no file.
void CloseFileDc(DeviceContext& dc);

}  // namespace platform
