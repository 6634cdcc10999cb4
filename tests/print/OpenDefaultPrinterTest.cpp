// The default printer's lookup as the device context sees it: what OpenDefaultPrinter
// passes to DevOpenDC for the profile it reads (no spooler here, so every open fails
// and only the arguments are observed).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/base/Backend.h"
#include "platform/core/prf/Profile.h"
#include "platform/testing/DeviceOpenRecorder.h"
#include "print/PrintPlot.h"
#include "shared/Shared.h"
#include "tests/support/Files.h"

namespace {

// A folder of the process's own, removed when it ends: ctest runs the cases of this binary side by side.
const support::ScratchDir& Scratch() {
    static const support::ScratchDir dir("print-lookup");
    return dir;
}

std::string ProfilePath() { return Scratch().Path("profile.ini"); }

// Overwrites the one profile file and points VELTRA_PROFILE at it. The unnamed stream closes at
// the end of its statement, so the text is on disk before anything reads it. The variable stays
// set after the test, so a test that needs it unset must clear it itself.
void UseProfile(const std::string& text) {
    std::ofstream(ProfilePath(), std::ios::binary) << text;
    setenv("VELTRA_PROFILE", ProfilePath().c_str(), 1);
}

// The printer value and the description's key are separate arguments because the value normally
// ends in a semicolon and the key does not: "Office;" and "Office" give PRINTER=Office; and a line
// Office=LPT1;... in the second application.
std::string Profile(const std::string& printer, const std::string& name, const std::string& description) {
    return "[PM_SPOOLER]\nPRINTER=" + printer + "\n[PM_SPOOLER_PRINTER]\n" + name + "=" + description + "\n";
}

// What the print code passes to DevOpenDC, seen by a recorder around the spooler, from the start.
platform::testing::DeviceOpenRecorder& recorder = platform::testing::InstallDeviceOpenRecorder();
platform::testing::DeviceOpenRecorder& Recorder() { return recorder; }

// The length search stops at the end of the field, so a name without its terminating NUL is still
// read within bounds and comes back longer than the 31 characters the random test allows.
std::string DeviceNameOf(const platform::DevOpenRequest& r) {
    return std::string(r.drivData.szDeviceName,
                       strnlen(r.drivData.szDeviceName, sizeof r.drivData.szDeviceName));
}

// One row of the lookup table. When opened is false the fields after it are not compared, and
// device counts only when drivData is true: an empty device with drivData set means that the block
// was passed with an empty name in it.
struct LookupCase {
    const char* what;
    std::string profile;
    bool opened;  // DevOpenDC was called at all
    const char* driver;
    const char* queue;
    bool drivData;
    const char* device;
};

TEST(OpenDefaultPrinter, PassesWhatTheProfileNames) {
    const std::string longName(40, 'P');
    std::string longDevice(40, 'x');
    // A first letter unlike the rest shows which end was cut: the expected name keeps the D, while
    // the last 31 characters would all be x.
    longDevice[0] = 'D';
    // Semicolons part the description into port, driver and queue. In the first row "DRVA.Model
    // X,DRVB" splits at the full stop into driver DRVA and device "Model X", which ends at the
    // comma, and "QUEUE1,QUEUE2" gives its first name. A comma before the full stop stays in the
    // driver name, as in "DRVA,DRVB". A description that is not found still leads to an open with
    // empty names, whereas one with fewer than three semicolons leads to none.
    const LookupCase cases[] = {
        {"device and several queues", Profile("Office;", "Office", "LPT1;DRVA.Model X,DRVB;QUEUE1,QUEUE2;;"),
         true, "DRVA", "QUEUE1", true, "Model X"},
        {"no device", Profile("Office;", "Office", "LPT1;DRVA;QUEUE1;;"), true, "DRVA", "QUEUE1", false, ""},
        {"printer name without its semicolon", Profile("Office", "Office", "LPT1;CUPS;Q;;"), true, "CUPS",
         "Q", false, ""},
        {"no default printer", "", true, "", "", false, ""},
        {"name over 34 characters is cut, so its description is not found",
         Profile(longName + ";", longName, "LPT1;DRVA;QUEUE1;;"), true, "", "", false, ""},
        {"fewer than three semicolons", Profile("Office;", "Office", "LPT1;DRVA;QUEUE1"), false, "", "",
         false, ""},
        {"one semicolon", Profile("Office;", "Office", "LPT1;DRVA"), false, "", "", false, ""},
        {"no semicolon", Profile("Office;", "Office", "LPT1"), false, "", "", false, ""},
        {"empty queue field", Profile("Office;", "Office", "LPT1;DRVA;;;"), true, "DRVA", "", false, ""},
        {"full stop first is no device", Profile("Office;", "Office", "LPT1;.DRVA;Q;;"), true, ".DRVA", "Q",
         false, ""},
        {"a later driver's device", Profile("Office;", "Office", "LPT1;DRVA,DRVB.Dev;Q;;"), true, "DRVA,DRVB",
         "Q", true, "Dev"},
        {"device name cut to the field", Profile("Office;", "Office", "LPT1;DRVA." + longDevice + ";Q;;"),
         true, "DRVA", "Q", true, "Dxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"empty device after the full stop", Profile("Office;", "Office", "LPT1;DRVA.;Q;;"), true, "DRVA",
         "Q", true, ""},
        {"blanks are part of the names", Profile("My Office;", "My Office", " ; DRV ; Q 1 ;;"), true, " DRV ",
         " Q 1 ", false, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        UseProfile(c.profile);
        // A leftover from the row before must not pass for this row's call.
        Recorder().Forget();
        EXPECT_EQ(OpenDefaultPrinter(), NULLHANDLE);
        const platform::DevOpenRequest& r = Recorder().Last();
        // A type of 0 is what a forgotten recorder shows, so it stands for no call, and the
        // remaining fields then hold nothing to compare.
        if (!c.opened) {
            EXPECT_EQ(r.type, 0) << "DevOpenDC was called";
            continue;
        }
        EXPECT_EQ(r.type, OD_QUEUED);
        EXPECT_EQ(r.token, "*");
        // The count tells DevOpenDC how many leading members of the open structure are supplied:
        // queue, driver name, driver data and data type. With a smaller count the data type would
        // not be among them.
        EXPECT_EQ(r.count, 4);
        EXPECT_EQ(r.driverName, c.driver);
        EXPECT_EQ(r.logAddress, c.queue);
        EXPECT_EQ(r.dataType, "PM_Q_STD");
        ASSERT_EQ(r.hasDrivData, c.drivData);
        if (c.drivData) {
            EXPECT_EQ(r.drivData.cb, 41);
            EXPECT_EQ(r.drivData.lVersion, 0);
            EXPECT_EQ(DeviceNameOf(r), c.device);
            // The row with a 40 character device fills the field up to this byte, which must
            // remain the terminator.
            EXPECT_EQ(r.drivData.szDeviceName[31], '\0');
            EXPECT_EQ(r.drivData.abGeneralData[0], 0);
        }
    }
}

// The second profile has a shorter queue name and no device, so anything kept from the first print
// would show, either as the tail of QUEUELONGNAME behind Q2 or as leftover driver data.
TEST(OpenDefaultPrinter, EachPrintReadsTheProfileAfresh) {
    UseProfile(Profile("Office;", "Office", "LPT1;DRVA.Model;QUEUELONGNAME;;"));
    PrintPlot();
    EXPECT_TRUE(Recorder().Last().hasDrivData);
    UseProfile(Profile("Other;", "Other", "LPT1;DRVB;Q2;;"));
    PrintPlot();
    const platform::DevOpenRequest& r = Recorder().Last();
    EXPECT_EQ(r.driverName, "DRVB");
    EXPECT_EQ(r.logAddress, "Q2");
    EXPECT_FALSE(r.hasDrivData);
    // The open fails in both prints, and the flag must be down again after that path too.
    EXPECT_FALSE(Printing);
}

// The first text of an error information block, as the program reads it.
std::string ErrorText(PERRINFO info) {
    // Two steps lead to the text: offaoffszMsg is the offset of an array of offsets, and the
    // array's first entry is the offset of the text, both counted from the start of the block. If
    // the array is at 20 and holds 24, the text starts at byte 24. The result is a copy, so it
    // outlives the freeing of the block.
    ULONG first = 0;
    std::memcpy(&first, reinterpret_cast<const char*>(info) + info->offaoffszMsg, sizeof first);
    return reinterpret_cast<const char*>(info) + first;
}

// A lookup that fails leaves its first cause, in words, for WinGetErrorInfo: a print service that
// cannot be had comes before the empty answer it leads to.
TEST(OpenDefaultPrinter, LeavesTheCauseOfItsFailure) {
    // The rows fail at successively later steps. The last one names a driver and a queue the
    // lookup accepts, so its error comes from the open itself.
    struct {
        const char* what;
        std::string profile;  // empty: the profile the (absent) print service would serve
        ULONG code;
        const char* text;
    } cases[] = {
        {"no print service", "", PMERR_SPL_SPOOLER_NOT_RUNNING, "The print service is not running."},
        {"no default printer", "[PM_SPOOLER]\n", PMERR_SPL_NO_DEFAULT_PRINTER,
         "No default printer is set up."},
        {"no description", "[PM_SPOOLER]\nPRINTER=Office;\n", PMERR_SPL_PRINTER_NOT_SET_UP,
         "The printer 'Office' is not set up."},
        {"another driver", Profile("Office;", "Office", "LPT1;DRVA;Q;;"), PMERR_INV_DRIVER_NAME,
         "The printer driver 'DRVA' is not installed."},
        {"no queue", Profile("Office;", "Office", "LPT1;CUPS;;;"), PMERR_SPL_QUEUE_NOT_FOUND,
         "The printer has no print queue set up."},
        {"the spooler's driver", Profile("Office;", "Office", "LPT1;CUPS;Q;;"), PMERR_SPL_SPOOLER_NOT_RUNNING,
         "The print service is not running."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text means no profile file at all, unlike in the lookup table above, where it
        // is written out as an empty file and no missing service is involved.
        if (c.profile.empty())
            unsetenv("VELTRA_PROFILE");
        else
            UseProfile(c.profile);
        // Reading the last error also clears it, so one left by an earlier row or test cannot be
        // taken for this row's cause.
        WinGetLastError(AnchorBlock);
        EXPECT_EQ(OpenDefaultPrinter(), NULLHANDLE);
        PERRINFO info = WinGetErrorInfo(AnchorBlock);
        ASSERT_NE(info, nullptr);
        // The id carries a severity in its upper 16 bits, which ERRORIDERROR leaves out of the
        // comparison.
        EXPECT_EQ(ERRORIDERROR(info->idError), c.code);
        EXPECT_EQ(info->cDetailLevel, 1u);
        EXPECT_EQ(ErrorText(info), c.text);
        WinFreeErrorInfo(info);
        // Taken once: then there is none until the next failure.
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(AnchorBlock)), c.code);
        EXPECT_EQ(WinGetLastError(AnchorBlock), 0u);
        EXPECT_EQ(WinGetErrorInfo(AnchorBlock), nullptr);
    }
}

// The last index comes before the first, in the call as in the table. The semicolons are at 2 and
// 5: a search of 3 to 6 gives 5, one of 3 to 4 gives -1, and a range whose first index is beyond
// its last, such as 2 to 1, also gives -1.
TEST(FindChar, SearchesTheInclusiveRange) {
    const char text[] = "ab;cd;e";
    struct {
        char ch;
        std::int16_t last, first, expected;
    } cases[] = {
        {';', 6, 0, 2},  {';', 6, 3, 5}, {';', 6, 2, 2},  {';', 5, 5, 5}, {';', 4, 3, -1},
        {'x', 6, 0, -1}, {'a', 0, 0, 0}, {';', 1, 2, -1}, {'e', 6, 6, 6}, {'e', 5, 0, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.ch) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
        EXPECT_EQ(FindChar(text, c.ch, c.last, c.first), c.expected);
    }
}

TEST(ProfileFile, ValuesDefaultsAndCutting) {
    // The text mixes both line endings and has a second PRINTER under another application, which
    // must not be picked up. A value starts right after the first equals sign: "Office = a=b; c
    // ;;" has the key Office and the value " a=b; c ;;", leading blank included.
    UseProfile(
        "; a comment\r\n[PM_SPOOLER]\r\nPRINTER=Office;\r\n[Other]\r\nPRINTER=Wrong;\r\n"
        "[PM_SPOOLER_PRINTER]\nOffice = a=b; c ;;\nEmpty=\n");
    char buf[80];
    // Smaller than the buffer on purpose, so that the byte just past the stated size is still
    // inside the array and can be checked for an overrun.
    const ULONG full = 64;
    struct {
        const char *app, *key, *def;
        ULONG size;
        const char* expected;
    } cases[] = {
        {"PM_SPOOLER", "PRINTER", ";", full, "Office;"},
        {"PM_SPOOLER_PRINTER", "Office", ";;;;", full, " a=b; c ;;"},
        {"PM_SPOOLER_PRINTER", "Empty", ";;;;", full, ""},
        {"PM_SPOOLER_PRINTER", "Nobody", ";;;;", full, ";;;;"},
        {"NO_APP", "PRINTER", "dflt", full, "dflt"},
        {"PM_SPOOLER", "PRINTER", ";", 4, "Off"},
        {"PM_SPOOLER", "PRINTER", ";", 1, ""},
        {"PM_SPOOLER_PRINTER", "Nobody", "a long default", 5, "a lo"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.app) + "/" + c.key + " size " + std::to_string(c.size));
        std::memset(buf, 'Z', sizeof buf);
        ULONG n = PrfQueryProfileString(HINI_PROFILE, c.app, c.key, c.def, buf, c.size);
        EXPECT_STREQ(buf, c.expected);
        // The returned count includes the terminating NUL: a size of 4 yields "Off" and 4, and a
        // size of 1 yields an empty string and 1.
        EXPECT_EQ(n, std::strlen(c.expected) + 1);
        EXPECT_EQ(buf[c.size], 'Z') << "written beyond the buffer";
    }
}

TEST(ProfileFile, UnusableFilesGiveTheDefault) {
    char buf[16];
    const std::string fifo = Scratch().Path("fifo"), zero = Scratch().Path("zero");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Path without an argument is the scratch folder itself, the case of a folder in place of a
    // file.
    std::vector<std::string> paths = {fifo, Scratch().Path(), Scratch().Path("missing")};
    // A zero device of the test's own (making one needs root), never the machine's.
    if (::mknod(zero.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0) paths.push_back(zero);
    // A FIFO nobody writes to must not block, a folder or device is not a profile.
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        setenv("VELTRA_PROFILE", path.c_str(), 1);
        PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", ";", buf, sizeof buf);
        EXPECT_STREQ(buf, ";");
    }
    ::unlink(fifo.c_str());
    ::unlink(zero.c_str());
}

// Profile values of any length and content: the lookup never writes past its buffers and
// only ever passes names that its rules can produce.
TEST(OpenDefaultPrinter, AnyProfileValueIsSafe) {
    // A fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 rng(20240611);
    const char alphabet[] = ";;;;,,..ABCQ \t=[]";
    auto value = [&](std::size_t maxLen) {
        std::string s(std::uniform_int_distribution<std::size_t>(0, maxLen)(rng), ' ');
        for (char& c : s) {
            // Half of the characters come from the alphabet, weighted towards separators, and the
            // rest are bytes from 1 to 255, so no NUL ends a value early. Line ends become
            // semicolons because they would split the value into further profile lines.
            c = (rng() % 2) ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(1 + rng() % 255);
            if (c == '\n' || c == '\r') c = ';';
        }
        return s;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string name = value(50);
        // The key under which the lookup will search: the name up to its first semicolon, and at
        // most 34 characters. A name of 50 without a semicolon is filed under its first 34. With
        // the whole name as key, such descriptions would not be found and the parsing would go
        // untested.
        std::string cut = name.substr(0, std::min<std::size_t>(name.find(';'), 34));
        std::string description = value(i % 10 == 0 ? 2000 : 300);
        std::string text =
            "[PM_SPOOLER]\nPRINTER=" + name + "\n[PM_SPOOLER_PRINTER]\n" + cut + "=" + description + "\n";
        UseProfile(text);
        // Puts a request of type 0 into the recorder, so that a round in which the print opens
        // nothing is skipped below and not judged by the request of the round before.
        DevOpenDC(AnchorBlock, 0, nullptr, 0, nullptr, NULLHANDLE);
        PrintPlot();
        ASSERT_FALSE(Printing);
        const platform::DevOpenRequest& r = Recorder().Last();
        if (r.type != OD_QUEUED) continue;
        ASSERT_LE(r.driverName.size(), 255u);
        ASSERT_LE(r.logAddress.size(), 255u);
        ASSERT_EQ(r.logAddress.find_first_of(";,"), std::string::npos) << text;
        // Only the semicolon is ruled out, since a driver name may hold a comma when the full stop
        // comes after it.
        ASSERT_EQ(r.driverName.find(';'), std::string::npos) << text;
        if (r.hasDrivData) {
            ASSERT_EQ(r.drivData.cb, 41);
            ASSERT_LE(DeviceNameOf(r).size(), 31u);
            ASSERT_EQ(DeviceNameOf(r).find(','), std::string::npos);
        }
    }
}

}  // namespace
