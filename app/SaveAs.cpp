#include "app/SaveAs.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/PlotFile.h"
#include "app/PlotFileType.h"
#include "app/UserProfile.h"
#include "pm/shown.h"
#include "shared/Shared.h"

namespace {

constexpr const char* ProgramTitle = "Veltra";
constexpr const char* SuggestedName = "radiance";
PCSZ PlotTypes[] = {"PDF document (*.pdf)", "SVG image (*.svg)", "PNG image (*.png)", nullptr};
PCSZ DataTypes[] = {"CSV table (*.csv)", nullptr};
// The file device's type and the name's ending for each entry of PlotTypes.
const struct {
    const char* type;
    const char* ending;
} TypeEndings[] = {{"PDF", ".pdf"}, {"SVG", ".svg"}, {"PNG", ".png"}};
constexpr int TypeCount = 3;

// The entry of PlotTypes for a file device type; the first (PDF) for any other.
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

ULONG Say(HWND client, const std::string& text, ULONG style) {
    return WinMessageBox(HWND_DESKTOP, client, text.c_str(), ProgramTitle, 0, style);
}

// The name the user chose in the standard file dialog, offered suggested with types[offered], or empty when
// the dialog was cancelled; chosen is the entry of types picked in it.
std::string ChooseName(HWND client, PCSZ title, PCSZ* types, int offered, const std::string& suggested,
                       const char* what, int& chosen) {
    FILEDLG dialog{};
    dialog.cbSize = sizeof(FILEDLG);
    dialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
    dialog.pszTitle = title;
    dialog.pszOKButton = "Save";
    dialog.papszITypeList = types;
    dialog.pszIType = types[offered];
    std::strcpy(dialog.szFullFile, suggested.c_str());
    if (!WinFileDlg(HWND_DESKTOP, client, &dialog)) return {};
    if (dialog.lReturn != DID_OK) {
        if (dialog.lSRC == FDS_ERR_PATH_TOO_LONG)
            Say(client,
                "The name chosen is too long: a file's full name holds at most " +
                    std::to_string(CCHMAXPATH - 1) + " bytes. The " + what + " was not saved.",
                MB_OK | MB_WARNING);
        return {};
    }
    chosen = 0;
    for (int i = 0; types[i]; ++i)
        if (dialog.pszIType == types[i]) chosen = i;
    return dialog.szFullFile;
}

// Where the chooser starts: the folder of the last save when it is still there, else the default.
std::string Suggested(const std::string& file) {
    const std::string folder = KeptChoice("SaveFolder");
    std::string suggested = file;
    if (!folder.empty() && folder.front() == '/' && IsFolder(folder))
        suggested = (folder == "/" ? folder : folder + "/") + file;
    if (suggested.size() >= CCHMAXPATH) suggested = file;
    return suggested;
}

// Writes what (the plot, its data) into the named file by write, after asking before an existing file is
// replaced; a file that cannot be written is said, with its cause. True when the file was written.
bool SaveInto(HWND client, const std::string& name, const char* what,
              const std::function<bool(const std::string&)>& write) {
    FILESTATUS3 status{};
    if (DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR) {
        if (status.attrFile & FILE_DIRECTORY) {
            Say(client, pm::ShownName(name, CP_437) + " is a folder. The " + what + " was not saved.",
                MB_OK | MB_WARNING);
            return false;
        }
        if (Say(client, pm::ShownName(name, CP_437) + " already exists.\nDo you want to replace it?",
                MB_YESNO | MB_QUERY) != MBID_YES)
            return false;
    }
    if (!write(name)) {
        const std::string cause = WriteFailureCause();
        Say(client,
            "The " + std::string(what) + " could not be saved as " + pm::ShownName(name, CP_437) + "." +
                (cause.empty() ? "" : "\n" + cause),
            MB_OK | MB_WARNING);
        return false;
    }
    return true;
}

}  // namespace

void SavePlotAs(HWND client) {
    // The chooser starts where the last plot was saved, with its type.
    const int offered = TypeIndex(KeptChoice("SaveType"));
    int chosen = offered;
    std::string name =
        ChooseName(client, "Save Plot As", PlotTypes, offered,
                   Suggested(std::string(SuggestedName) + TypeEndings[offered].ending), "plot", chosen);
    if (name.empty()) return;
    const char* type = PlotFileType(name);
    if (!type) {
        // A name without a plot file's ending takes the type chosen in the chooser.
        name += TypeEndings[chosen].ending;
        type = TypeEndings[chosen].type;
    }
    char form[32];
    std::snprintf(form, sizeof form, "%dx%d", ClientWidth, ClientHeight);
    if (!SaveInto(client, name, "plot",
                  [&](const std::string& file) { return WritePlotFile(file, type, form); }))
        return;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) KeepChoice("SaveFolder", slash == 0 ? "/" : name.substr(0, slash));
    KeepChoice("SaveType", type);
}

void SaveDataAs(HWND client) {
    int chosen = 0;
    std::string name = ChooseName(client, "Save Data As", DataTypes, 0,
                                  Suggested(std::string(SuggestedName) + ".csv"), "data", chosen);
    if (name.empty()) return;
    if (!DataFileType(name)) name += ".csv";
    if (!SaveInto(client, name, "data", WriteDataFile)) return;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) KeepChoice("SaveFolder", slash == 0 ? "/" : name.substr(0, slash));
}
