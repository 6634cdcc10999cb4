#include "app/SaveAs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/PlotFile.h"
#include "app/PlotFileType.h"
#include "shared/Shared.h"

namespace {

constexpr const char* ProgramTitle = "Veltra";
constexpr const char* SuggestedName = "radiance.pdf";
PCSZ FileTypes[] = {"PDF document (*.pdf)", "SVG image (*.svg)", "PNG image (*.png)", nullptr};

// The name as the message box shows it: the file system's UTF-8 in code page 437.
std::string Shown(const std::string& name) {
    std::string text(name.size() + 1, '\0');
    if (!WinCpTranslateString(AnchorBlock, CP_UTF8, name.c_str(), CP_437, static_cast<ULONG>(text.size()),
                              text.data()))
        return name;
    return text.c_str();
}

ULONG Say(HWND client, const std::string& text, ULONG style) {
    return WinMessageBox(HWND_DESKTOP, client, text.c_str(), ProgramTitle, 0, style);
}

}  // namespace

void SavePlotAs(HWND client) {
    FILEDLG dialog{};
    dialog.cbSize = sizeof(FILEDLG);
    dialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
    dialog.pszTitle = "Save Plot As";
    dialog.pszOKButton = "Save";
    dialog.papszITypeList = FileTypes;
    dialog.pszIType = FileTypes[0];
    std::strcpy(dialog.szFullFile, SuggestedName);
    if (!WinFileDlg(HWND_DESKTOP, client, &dialog)) return;
    if (dialog.lReturn != DID_OK) {
        if (dialog.lSRC == FDS_ERR_PATH_TOO_LONG)
            Say(client,
                "The name chosen is too long: a file's full name holds at most " +
                    std::to_string(CCHMAXPATH - 1) + " bytes. The plot was not saved.",
                MB_OK | MB_WARNING);
        return;
    }
    std::string name = dialog.szFullFile;
    const char* type = PlotFileType(name);
    if (!type) {
        name += ".pdf";
        type = "PDF";
    }
    FILESTATUS3 status{};
    if (DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR) {
        if (status.attrFile & FILE_DIRECTORY) {
            Say(client, Shown(name) + " is a folder. The plot was not saved.", MB_OK | MB_WARNING);
            return;
        }
        if (Say(client, Shown(name) + " already exists.\nDo you want to replace it?", MB_YESNO | MB_QUERY) !=
            MBID_YES)
            return;
    }
    char form[32];
    std::snprintf(form, sizeof form, "%dx%d", ClientWidth, ClientHeight);
    if (!WritePlotFile(name, type, form)) {
        const std::string cause = WriteFailureCause();
        Say(client,
            "The plot could not be saved as " + Shown(name) + "." + (cause.empty() ? "" : "\n" + cause),
            MB_OK | MB_WARNING);
    }
}
