#include "app/SaveAs.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/PlotFile.h"
#include "app/PlotFileType.h"
#include "shared/Shared.h"

namespace {

constexpr const char* ProgramTitle = "Veltra";
PCSZ PlotTypes[] = {"PDF document (*.pdf)", "SVG image (*.svg)", "PNG image (*.png)", nullptr};
PCSZ DataTypes[] = {"CSV table (*.csv)", nullptr};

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

// The name the user chose in the standard file dialog, or empty when the dialog was cancelled.
std::string ChooseName(HWND client, PCSZ title, PCSZ* types, const char* suggested) {
    FILEDLG dialog{};
    dialog.cbSize = sizeof(FILEDLG);
    dialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
    dialog.pszTitle = title;
    dialog.pszOKButton = "Save";
    dialog.papszITypeList = types;
    dialog.pszIType = types[0];
    std::strcpy(dialog.szFullFile, suggested);
    if (!WinFileDlg(HWND_DESKTOP, client, &dialog) || dialog.lReturn != DID_OK) return {};
    return dialog.szFullFile;
}

// Writes what (the plot, its data) into the named file by write, after asking before an existing file is
// replaced; a file that cannot be written is said, with its cause.
void SaveInto(HWND client, const std::string& name, const char* what,
              const std::function<bool(const std::string&)>& write) {
    FILESTATUS3 status{};
    if (DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR) {
        if (status.attrFile & FILE_DIRECTORY) {
            Say(client, Shown(name) + " is a folder. The " + what + " was not saved.", MB_OK | MB_WARNING);
            return;
        }
        if (Say(client, Shown(name) + " already exists.\nDo you want to replace it?", MB_YESNO | MB_QUERY) !=
            MBID_YES)
            return;
    }
    if (!write(name)) {
        const std::string cause = WriteFailureCause();
        Say(client,
            "The " + std::string(what) + " could not be saved as " + Shown(name) + "." +
                (cause.empty() ? "" : "\n" + cause),
            MB_OK | MB_WARNING);
    }
}

}  // namespace

void SavePlotAs(HWND client) {
    std::string name = ChooseName(client, "Save Plot As", PlotTypes, "radiance.pdf");
    if (name.empty()) return;
    const char* type = PlotFileType(name);
    if (!type) {
        name += ".pdf";
        type = "PDF";
    }
    char form[32];
    std::snprintf(form, sizeof form, "%dx%d", ClientWidth, ClientHeight);
    SaveInto(client, name, "plot", [&](const std::string& file) { return WritePlotFile(file, type, form); });
}

void SaveDataAs(HWND client) {
    std::string name = ChooseName(client, "Save Data As", DataTypes, "radiance.csv");
    if (name.empty()) return;
    if (!DataFileType(name)) name += ".csv";
    SaveInto(client, name, "data", WriteDataFile);
}
