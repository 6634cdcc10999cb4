// Device contexts: the devices that presentation spaces of GpiCreatePS draw on.

#include <map>

#include "core/DeviceContext.h"
#include "core/Handles.h"
#include "core/PresentationSpace.h"

namespace platform {
namespace {
std::map<HDC, DeviceContext> contexts;
}

DeviceContext* FindDc(HDC hdc) {
    auto it = contexts.find(hdc);
    return it == contexts.end() ? nullptr : &it->second;
}

HDC NewDc(DeviceContext dc) {
    HDC h = NewHandle();
    dc.handle = h;
    contexts[h] = std::move(dc);
    return h;
}

void DeleteDc(HDC hdc) { contexts.erase(hdc); }

Device* DcDevice(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->device : nullptr;
}

}  // namespace platform
