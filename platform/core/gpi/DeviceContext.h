#pragma once
// Device contexts: a queued printer or a document file (its page exists while a document is open),
// or a recording surface.

#include <memory>
#include <string>

#include "core/base/Backend.h"
#include "core/base/Device.h"
#include "pm/types.h"

namespace platform {

struct DeviceContext {
    HDC handle = NULLHANDLE;
    LONG type = 0;
    std::string queue;
    FileDocument file;              // a file device context's document
    Device* device = nullptr;       // where drawing goes now
    bool dataOpen = false;          // a data file's document is begun
    std::unique_ptr<Device> owned;  // a device the context owns (the recording)
};

DeviceContext* FindDc(HDC hdc);
HDC NewDc(DeviceContext dc);
void DeleteDc(HDC hdc);

}  // namespace platform
