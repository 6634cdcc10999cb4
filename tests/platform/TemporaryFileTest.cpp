// The file that document files, the print file and the kept font matches are written through: it is seen
// under its own name only once whole and closed, with the mode a new file gets; anything else leaves no
// trace, and the first failure is the one told.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cairo/TemporaryFile.h"
#include "tests/support/Files.h"

namespace {

using platform::cairo::TemporaryFile;
using support::ScratchDir;
using support::Slurp;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(TemporaryFile, IsPutInPlaceWholeWithTheModeAskedFor) {
    const struct {
        const char* what;
        bool umaskMode;
        mode_t umask, mode;
    } cases[] = {
        {"owner only, as made", false, 022, 0600},
        {"a new file's mode under umask 022", true, 022, 0644},
        {"a new file's mode under umask 027", true, 027, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("temporary-file");
        const std::string target = dir.Path("plot.pdf");
        const mode_t saved = ::umask(c.umask);
        {
            TemporaryFile file;
            ASSERT_TRUE(file.Make(dir.Path(".veltra-XXXXXX")));
            if (c.umaskMode) file.TakeUmaskMode();
            EXPECT_TRUE(file.Write("half ", 5));
            // Until it is put in place, the target is not there and the file has a name of its own.
            EXPECT_EQ(dir.Names().size(), 1u);
            EXPECT_NE(dir.Names()[0], ".veltra-XXXXXX");
            EXPECT_TRUE(file.Write("and whole", 9));
            EXPECT_TRUE(file.PutInPlace(target));
            EXPECT_EQ(file.Error(), 0);
        }
        ::umask(saved);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"plot.pdf"});
        EXPECT_EQ(Slurp(target), "half and whole");
        EXPECT_EQ(ModeOf(target), c.mode);
    }
}

TEST(TemporaryFile, WhatIsNotPutInPlaceLeavesNothingAndTheFirstFailureIsTold) {
    ScratchDir dir("temporary-file");
    {
        // Made with a suffix, written, closed, then dropped: the print file after its upload.
        TemporaryFile file;
        ASSERT_TRUE(file.Make(dir.Path("veltra-XXXXXX.pdf"), 4));
        EXPECT_EQ(file.Path().substr(file.Path().size() - 4), ".pdf");
        EXPECT_TRUE(file.Write("%PDF", 4));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(Slurp(file.Path()), "%PDF");
    }
    EXPECT_TRUE(dir.Names().empty());
    {
        // A folder that is not there: nothing made, and why.
        TemporaryFile file;
        EXPECT_FALSE(file.Make(dir.Path("missing/.veltra-XXXXXX")));
        EXPECT_EQ(file.Error(), ENOENT);
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_EQ(file.Error(), ENOENT);
    }
    {
        // A target that cannot be had: the failure stands over what follows it.
        TemporaryFile file;
        ASSERT_TRUE(file.Make(dir.Path(".veltra-XXXXXX")));
        EXPECT_TRUE(file.Write("x", 1));
        EXPECT_FALSE(file.PutInPlace(dir.Path("missing/plot.pdf")));
        EXPECT_EQ(file.Error(), ENOENT);
        file.Fail(EIO);
        EXPECT_FALSE(file.Write("y", 1));
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(file.Error(), ENOENT);
    }
    EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
