// The core's new calls without a display: file device contexts and their forms, code page
// translation, the clipboard's open/query/close protocol, and the file dialog's record. The headless
// backend serves: it makes no files and answers every dialog at once.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Backend.h"
#include "pm/pm.h"
#include "testing/ForwardingBackend.h"

namespace {

// Exercises file device contexts, code page translation, the clipboard, the file dialog, message
// boxes and path queries through their public calls, judging them by return values and filled-in
// records. The helper here builds the open record for drawn types and hands back a context, which
// its caller must close. The data file test builds its own record, because it passes no form, and
// puts a recording backend in place of the current one for its duration. The remaining tests rely
// on the backend that is already set.
HDC OpenFile(const char* type, const char* form, const char* name = "/tmp/never-written.pdf",
             LONG count = 3) {
    // Zeroing matters: the copy below stops one byte short of the field, so the last zero always
    // ends the form's text.
    DRIVDATA data{};
    data.cb = sizeof data;
    std::strncpy(data.szDeviceName, form, sizeof data.szDeviceName - 1);
    // The record takes writable pointers, so the text is copied into locals that live until the
    // open returns. A null name stays a null pointer further down, which keeps it a separate case
    // from an empty name.
    std::string address = name ? name : "", driver = type;
    DEVOPENSTRUC open{};
    open.pszLogAddress = name ? address.data() : nullptr;
    open.pszDriverName = driver.data();
    open.pdriv = &data;
    char token[] = "*";
    // The count says how many leading members of the record are valid: 3 reaches the form, 2 stops
    // after the driver name.
    return DevOpenDC(1, OD_FILE, token, count, reinterpret_cast<PDEVOPENDATA>(&open), NULLHANDLE);
}

TEST(FileDevice, OpensForTheThreeTypesOnAnA4PageOrAPelSize) {
    // A form is A4 or width x height. Sides of 1 and 16384 pass, 0 and 16385 do not. Types and
    // form names are case-sensitive, and a side padded with zeros is refused although its value
    // would be 10.
    const struct {
        const char* type;
        const char* form;
        bool opens;
    } cases[] = {
        {"PDF", "A4", true},
        {"SVG", "1x1", true},
        {"PNG", "16384x16384", true},
        {"PNG", "1920x1080", true},
        {"PNG", "0x10", false},
        {"PNG", "16385x10", false},
        {"PDF", "x10", false},
        {"PDF", "10x", false},
        {"PDF", "10x10x10", false},
        {"PDF", "", false},
        {"PDF", "a4", false},
        {"PDF", "-5x10", false},
        {"PDF", "00000000010x10", false},
        {"JPG", "A4", false},
        {"pdf", "A4", false},
        {"", "A4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.form);
        HDC dc = OpenFile(c.type, c.form);
        EXPECT_EQ(dc != NULLHANDLE, c.opens);
        if (dc) {
            EXPECT_EQ(DevCloseDC(dc), static_cast<HDC>(DEV_OK));
        }
    }
    // The file's name and the form are required.
    EXPECT_EQ(OpenFile("PDF", "A4", nullptr), NULLHANDLE);
    EXPECT_EQ(OpenFile("PDF", "A4", ""), NULLHANDLE);
    // The form is filled in here, but a count of 2 leaves it outside the valid members, so the
    // open fails as if it were absent.
    EXPECT_EQ(OpenFile("PDF", "A4", "/tmp/x.pdf", 2), NULLHANDLE);
}

TEST(FileDevice, ADocumentTheBackendCannotMakeFailsAndLeavesTheContextUsable) {
    HDC dc = OpenFile("PDF", "640x400");
    ASSERT_NE(dc, NULLHANDLE);
    char title[] = "VELTRA";
    LONG out = 0;
    // The headless backend makes no files: the document does not start, and cannot end.
    EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, 6, reinterpret_cast<PBYTE>(title), &out, nullptr), DEVESC_ERROR);
    EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, &out, nullptr), DEVESC_ERROR);
    // An unknown escape code has its own result, distinct from a known one that failed.
    EXPECT_EQ(DevEscape(dc, 12345, 0, nullptr, &out, nullptr), DEVESC_NOTIMPLEMENTED);
    EXPECT_EQ(DevCloseDC(dc), static_cast<HDC>(DEV_OK));
    // The first close ended the handle, so a second one is an error.
    EXPECT_EQ(DevCloseDC(dc), DEV_ERROR);
}

// The headless backend, keeping the data files it is asked to write.
class KeptDataFiles final : public platform::testing::ForwardingBackend {
  public:
    // Takes the current backend out of the platform and wraps it, so calls not overridden here
    // still reach it. The vector is only referenced and must outlive this object.
    explicit KeptDataFiles(std::vector<platform::FileDocument>& kept)
        : ForwardingBackend(platform::TakeBackend()), kept_(kept) {}
    // Keeps a copy, since the test reads it after the call; returning true lets the document's end
    // report success.
    bool WriteFile(const platform::FileDocument& document) override {
        kept_.push_back(document);
        return true;
    }

  private:
    std::vector<platform::FileDocument>& kept_;
};

TEST(FileDevice, ADataFileTakesItsBytesBetweenTheDocumentsStartAndEnd) {
    std::vector<platform::FileDocument> kept;
    platform::SetBackend(std::make_unique<KeptDataFiles>(kept));
    // A data file needs no form.
    std::string address = "/tmp/never-written.csv", driver = "CSV";
    DEVOPENSTRUC open{};
    open.pszLogAddress = address.data();
    open.pszDriverName = driver.data();
    char token[] = "*";
    HDC dc = DevOpenDC(1, OD_FILE, token, 2, reinterpret_cast<PDEVOPENDATA>(&open), NULLHANDLE);
    ASSERT_NE(dc, NULLHANDLE);
    char title[] = "VELTRA", first[] = "a,b\n1,", second[] = "2\n";
    // The length leaves out the terminating zero, and a call without data passes a null pointer
    // with length 0.
    auto escape = [&](LONG code, char* data = nullptr) {
        LONG out = 0;
        return DevEscape(dc, code, data ? static_cast<LONG>(std::strlen(data)) : 0,
                         reinterpret_cast<PBYTE>(data), &out, nullptr);
    };
    // Bytes outside a document are refused; within one they are gathered and written whole at its end.
    EXPECT_EQ(escape(DEVESC_RAWDATA, first), DEVESC_ERROR);
    EXPECT_EQ(escape(DEVESC_ENDDOC), DEVESC_ERROR);
    EXPECT_EQ(escape(DEVESC_STARTDOC, title), DEV_OK);
    // A refused second start leaves the open document as it was: the bytes that follow still go
    // into it.
    EXPECT_EQ(escape(DEVESC_STARTDOC, title), DEVESC_ERROR);
    EXPECT_EQ(escape(DEVESC_RAWDATA, first), DEV_OK);
    // An empty piece is accepted and adds nothing: 6, 0 and 2 bytes make the 8 expected below.
    EXPECT_EQ(escape(DEVESC_RAWDATA), DEV_OK);
    EXPECT_EQ(escape(DEVESC_RAWDATA, second), DEV_OK);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(escape(DEVESC_ENDDOC), DEV_OK);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, address);
    EXPECT_EQ(kept[0].driver, "CSV");
    EXPECT_EQ(kept[0].title, "VELTRA");
    EXPECT_EQ(kept[0].data, "a,b\n1,2\n");
    // The next document begins empty; one never ended is never written.
    EXPECT_EQ(escape(DEVESC_STARTDOC, title), DEV_OK);
    EXPECT_EQ(escape(DEVESC_RAWDATA, second), DEV_OK);
    EXPECT_EQ(escape(DEVESC_ENDDOC), DEV_OK);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].data, "2\n");
    EXPECT_EQ(escape(DEVESC_STARTDOC, title), DEV_OK);
    EXPECT_EQ(escape(DEVESC_RAWDATA, first), DEV_OK);
    // Closing succeeds with a document still open and drops its bytes, so the count stays at 2.
    EXPECT_EQ(DevCloseDC(dc), static_cast<HDC>(DEV_OK));
    EXPECT_EQ(kept.size(), 2u);
    // A drawn type still needs its form.
    driver = "PDF";
    // Assigning to the string may move its buffer, so the pointer is taken afresh.
    open.pszDriverName = driver.data();
    EXPECT_EQ(DevOpenDC(1, OD_FILE, token, 2, reinterpret_cast<PDEVOPENDATA>(&open), NULLHANDLE), NULLHANDLE);
    // The recording backend refers to this test's local vector, so it must be replaced before the
    // test returns.
    platform::SetBackend(nullptr);
}

TEST(CodePages, TranslateBetween437AndUtf8LeavingOutWhatTheTargetCannotShow) {
    // In the second case the micro sign U+00B5 becomes E6, while the Greek mu U+03BC and the euro
    // sign vanish without a substitute, leaving two spaces before the exclamation mark.
    const struct {
        ULONG from, to;
        std::string in, out;
    } cases[] = {
        {CP_437, CP_UTF8, "T=5\xF8 \xE6m \xFD", "T=5\u00b0 \u00b5m \u00b2"},
        {CP_UTF8, CP_437, "5\u00b0C \u00b5 \u03bc \u20ac!",
         "5\xF8"
         "C \xE6  !"},
        {CP_UTF8, CP_437, "plain", "plain"},
        {CP_437, CP_437, "\xF8\x01", "\xF8\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        char buffer[64];
        // Stops on failure, because the buffer is uninitialised until a call fills it.
        ASSERT_EQ(WinCpTranslateString(1, c.from, c.in.c_str(), c.to, sizeof buffer, buffer), TRUE);
        EXPECT_EQ(std::string(buffer), c.out);
    }
    // Each F8 grows to two bytes in UTF-8, so two of them need 5 bytes with the terminator and
    // fail; "abc" needs exactly 4 and fits.
    char small[4];
    EXPECT_EQ(WinCpTranslateString(1, CP_437, "\xF8\xF8", CP_UTF8, sizeof small, small), FALSE);
    EXPECT_EQ(WinCpTranslateString(1, CP_437, "abc", CP_UTF8, sizeof small, small), TRUE);
    EXPECT_EQ(WinCpTranslateString(1, 850, "abc", CP_UTF8, sizeof small, small), FALSE);
    EXPECT_EQ(WinCpTranslateString(1, CP_437, nullptr, CP_UTF8, sizeof small, small), FALSE);
}

TEST(Clipboard, IsReadBetweenOpenAndClose) {
    EXPECT_EQ(WinQueryClipbrdData(1, CF_TEXT), nullptr);  // not open
    ASSERT_EQ(WinOpenClipbrd(1), TRUE);
    EXPECT_EQ(WinOpenClipbrd(1), FALSE);  // once at a time
    // An unknown format gives null even while open, whereas empty text gives a valid pointer to an
    // empty string.
    EXPECT_EQ(WinQueryClipbrdData(1, 99), nullptr);
    const auto* text = static_cast<const char*>(WinQueryClipbrdData(1, CF_TEXT));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");  // the headless backend's clipboard is empty
    EXPECT_EQ(WinCloseClipbrd(1), TRUE);
    EXPECT_EQ(WinCloseClipbrd(1), FALSE);
}

TEST(FileDialog, TheRecordMustBeWholeAndACancelSaysSo) {
    FILEDLG dialog{};
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog), NULLHANDLE);  // no size given
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, NULLHANDLE, nullptr), NULLHANDLE);
    dialog.cbSize = sizeof dialog;
    std::strcpy(dialog.szFullFile, "radiance.pdf");
    // A cancel still returns a non-null handle, so callers must look at lReturn to tell it from a
    // choice.
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog), NULLHANDLE);
    EXPECT_EQ(dialog.lReturn, DID_CANCEL);
    EXPECT_STREQ(dialog.szFullFile, "radiance.pdf");
    // Nobody answers a headless box: a question is answered No, a notice OK.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Replace?", "Veltra", 0, MB_YESNO | MB_QUERY), MBID_NO);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Saved.", "Veltra", 0, MB_OK | MB_INFORMATION),
              MBID_OK);
}

TEST(PathInfo, TellsFilesFromFoldersAndMissingPaths) {
    FILESTATUS3 status{};
    EXPECT_EQ(DosQueryPathInfo("/", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_TRUE(status.attrFile & FILE_DIRECTORY);
    EXPECT_EQ(DosQueryPathInfo("/proc/self/status", FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_FALSE(status.attrFile & FILE_DIRECTORY);
    EXPECT_EQ(DosQueryPathInfo("/no/such/file", FIL_STANDARD, &status, sizeof status), ERROR_FILE_NOT_FOUND);
    // Using a file as a folder gives a different error from a name that does not exist.
    EXPECT_EQ(DosQueryPathInfo("/proc/self/status/x", FIL_STANDARD, &status, sizeof status),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo("", FIL_STANDARD, &status, sizeof status), ERROR_FILE_NOT_FOUND);
}

}  // namespace
