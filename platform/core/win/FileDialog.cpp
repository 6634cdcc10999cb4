// The standard file dialog: the backend shows its file chooser and the core runs the modal loop
// until the chooser reports that it closed.

#include <cstring>

#include "core/base/Backend.h"
#include "core/win/Modal.h"
#include "core/win/Windows.h"
#include "pm/win.h"

namespace platform::core {
namespace {

bool chooserOpen = false;
bool chooserAccepted = false;
std::string chosen;
std::string chosenFilter;

// The longest text taken from a caller's pointer: a missing terminator never runs away.
constexpr std::size_t MaxText = 4096;

std::string Bounded(PCSZ s) { return s ? std::string(s, strnlen(s, MaxText)) : std::string(); }

}  // namespace

void FileChooserClosed(bool accepted, const std::string& path, const std::string& filter) {
    chooserOpen = false;
    chooserAccepted = accepted;
    chosen = path;
    chosenFilter = filter;
}

}  // namespace platform::core

using namespace platform;

HWND WinFileDlg(HWND, HWND owner, PFILEDLG dlg) {
    if (!dlg || dlg->cbSize != sizeof(FILEDLG) || core::InModalLoop()) return NULLHANDLE;
    HWND frame = core::FindFrame(owner) ? owner : NULLHANDLE;
    if (ClientRecord* c = core::FindClient(owner)) frame = c->frame;
    FileChooserRequest request;
    request.title = core::Bounded(dlg->pszTitle);
    if (dlg->papszITypeList)
        for (PCSZ* type = dlg->papszITypeList; *type && request.filters.size() < 64; ++type)
            request.filters.push_back(core::Bounded(*type));
    request.initialFilter = core::Bounded(dlg->pszIType);
    request.suggested = std::string(dlg->szFullFile, strnlen(dlg->szFullFile, CCHMAXPATH));
    core::chooserOpen = true;
    core::chooserAccepted = false;
    core::chosen.clear();
    GetBackend().OpenFileChooser(frame, request);
    core::RunModalLoop(core::chooserOpen);
    // A name the record cannot hold whole is no answer, and says why: a cut one would name another file.
    dlg->lSRC = FDS_SUCCESSFUL;
    if (core::chooserAccepted && !core::chosen.empty() && core::chosen.size() < CCHMAXPATH) {
        std::memcpy(dlg->szFullFile, core::chosen.c_str(), core::chosen.size() + 1);
        dlg->lReturn = DID_OK;
        // The type chosen is handed back as the caller's own entry of its list.
        for (std::size_t i = 0; i < request.filters.size(); ++i)
            if (request.filters[i] == core::chosenFilter) dlg->pszIType = dlg->papszITypeList[i];
    } else {
        dlg->lReturn = DID_CANCEL;
        if (core::chooserAccepted && core::chosen.size() >= CCHMAXPATH) dlg->lSRC = FDS_ERR_PATH_TOO_LONG;
    }
    return frame ? frame : static_cast<HWND>(1);
}
