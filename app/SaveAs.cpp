#include "app/SaveAs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/PlotFile.h"
#include "app/PlotFileType.h"
#include "app/UserProfile.h"
#include "shared/Shared.h"

namespace {

constexpr const char* ProgramTitle = "Veltra";
constexpr const char* SuggestedName = "radiance";
PCSZ FileTypes[] = {"PDF document (*.pdf)", "SVG image (*.svg)", "PNG image (*.png)", nullptr};
// The file device's type and the name's ending for each entry of FileTypes.
const struct {
    const char* type;
    const char* ending;
} TypeEndings[] = {{"PDF", ".pdf"}, {"SVG", ".svg"}, {"PNG", ".png"}};
constexpr int TypeCount = 3;

// The entry of FileTypes for a file device type; the first (PDF) for any other.
int TypeIndex(const std::string& type) {
    for (int i = 0; i < TypeCount; ++i)
        if (type == TypeEndings[i].type) return i;
    return 0;
}

bool IsFolder(const std::string& path) {
    FILESTATUS3 status{};
    return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
           (status.attrFile & FILE_DIRECTORY);
}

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
    // The chooser starts where the last plot was saved, with its type.
    int offered = TypeIndex(KeptChoice("SaveType"));
    dialog.pszIType = FileTypes[offered];
    std::string suggested = std::string(SuggestedName) + TypeEndings[offered].ending;
    const std::string folder = KeptChoice("SaveFolder");
    if (!folder.empty() && folder.front() == '/' && IsFolder(folder))
        suggested = (folder == "/" ? folder : folder + "/") + suggested;
    if (suggested.size() >= sizeof dialog.szFullFile) suggested = std::string(SuggestedName) + ".pdf";
    std::strcpy(dialog.szFullFile, suggested.c_str());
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
        // A name without a plot file's ending takes the type chosen in the chooser.
        int chosen = 0;
        for (int i = 0; i < TypeCount; ++i)
            if (dialog.pszIType == FileTypes[i]) chosen = i;
        name += TypeEndings[chosen].ending;
        type = TypeEndings[chosen].type;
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
        return;
    }
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) KeepChoice("SaveFolder", slash == 0 ? "/" : name.substr(0, slash));
    KeepChoice("SaveType", type);
}
