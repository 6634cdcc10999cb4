// Device contexts: the devices that presentation spaces of GpiCreatePS draw on.

#include "core/gpi/DeviceContext.h"

#include "core/base/Handles.h"
#include "core/gpi/PresentationSpace.h"

namespace platform {
namespace {
HandleTable<DeviceContext> contexts;
}

DeviceContext* FindDc(HDC hdc) { return contexts.Find(hdc); }

HDC NewDc(DeviceContext dc) { return contexts.Add(std::move(dc)).handle; }

void DeleteDc(HDC hdc) { contexts.Erase(hdc); }

Device* DcDevice(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->device : nullptr;
}

}  // namespace platform
