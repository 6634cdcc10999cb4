// The user profile: where its file is, how a value is set in INI text, and writes that replace the file
// whole or leave it as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/prf/Profile.h"
#include "pm/pm.h"
#include "tests/support/Files.h"

namespace {

using support::ScratchDir;

// Sets the environment for one case and puts it back when the case ends.
class Environment {
  public:
    Environment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

std::string Query(const char* key, HINI hini = HINI_USERPROFILE) {
    char buf[64];
    PrfQueryProfileString(hini, "Veltra", key, "none", buf, sizeof buf);
    return buf;
}

TEST(UserProfile, TheFileIsUnderTheXdgConfigFolderElseUnderHome) {
    const struct {
        const char *xdg, *home, *path;
    } cases[] = {
        {"/x/cfg", "/h", "/x/cfg/veltra/veltra.ini"},
        {nullptr, "/h", "/h/.config/veltra/veltra.ini"},
        {"", "/h", "/h/.config/veltra/veltra.ini"},
        {"cfg", "/h", "/h/.config/veltra/veltra.ini"},  // a relative XDG_CONFIG_HOME is ignored
        {nullptr, "h", ""},                             // a relative or empty home: no user profile
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
        {"/x/cfg", nullptr, "/x/cfg/veltra/veltra.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        Environment xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(platform::UserProfilePath(), c.path);
    }
}

TEST(UserProfile, AValueIsSetInItsApplicationAndEveryOtherLineIsKept) {
    const struct {
        const char *text, *app, *key, *value, *result;
    } cases[] = {
        {"", "Veltra", "A", "1", "[Veltra]\nA=1\n"},
        {"[Veltra]\nA=0\n", "Veltra", "A", "1", "[Veltra]\nA=1\n"},
        {"[Veltra]\r\n A = 0\r\nB=2\r\n", "Veltra", "A", "1", "[Veltra]\r\nA=1\r\nB=2\r\n"},
        {"[Veltra]\nB=2\n\n[Other]\nA=0\n", "Veltra", "A", "1", "[Veltra]\nB=2\nA=1\n\n[Other]\nA=0\n"},
        {"[Other]\nA=0", "Veltra", "A", "/a b;c", "[Other]\nA=0\n[Veltra]\nA=/a b;c\n"},
        {"; note\n[Veltra]\n;A=0\nA=0\nA=5\n", "Veltra", "A", "", "; note\n[Veltra]\n;A=0\nA=\nA=5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = platform::WithIniValue(c.text, c.app, c.key, c.value);
        EXPECT_EQ(out, c.result);
        EXPECT_EQ(platform::IniValue(out, c.app, c.key), std::optional<std::string>(c.value));
    }
}

TEST(UserProfile, WritesReplaceTheFileWholeInFoldersOfTheUsersOwn) {
    ScratchDir dir("profile");
    const std::string config = dir.Path("config");
    Environment xdg("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(Query("ColourCurves"), "none");
    ::umask(022);
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "ColourCurves", "1"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "SaveFolder", "/tmp/a b"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "ColourCurves", "0"));
    EXPECT_EQ(Query("ColourCurves"), "0");
    EXPECT_EQ(Query("SaveFolder"), "/tmp/a b");
    EXPECT_EQ(support::Slurp(config + "/veltra/veltra.ini"),
              "[Veltra]\nColourCurves=0\nSaveFolder=/tmp/a b\n");
    // The folders made are the user's alone; the file has the mode a saved file has; no temporary is left.
    struct stat st {};
    ASSERT_EQ(::stat(config.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((config + "/veltra").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((config + "/veltra/veltra.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(config + "/veltra")) files += e.exists();
    EXPECT_EQ(files, 1u);
    // The system profile is read only, and keeps its own meaning.
    EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, "Veltra", "ColourCurves", "1"));
    EXPECT_EQ(Query("ColourCurves", HINI_PROFILE), "none");
}

TEST(UserProfile, AWriteThatCannotBeMadeChangesNothing) {
    ScratchDir dir("profile");
    const std::string config = dir.Path("config");
    Environment xdg("XDG_CONFIG_HOME", config.c_str());
    std::filesystem::create_directories(config + "/veltra");
    std::ofstream(config + "/veltra/veltra.ini") << "[Veltra]\nA=1\n";
    // Names and texts that INI text could not give back as written.
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "A", "2\nB=3"));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "A=B", "2"));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Vel]tra", "A", "2"));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "", "2"));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "A", nullptr));
    EXPECT_EQ(support::Slurp(config + "/veltra/veltra.ini"), "[Veltra]\nA=1\n");
    // A profile that is a folder is never replaced; a folder that cannot be made fails the write.
    std::filesystem::remove(config + "/veltra/veltra.ini");
    std::filesystem::create_directory(config + "/veltra/veltra.ini");
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "A", "2"));
    EXPECT_TRUE(std::filesystem::is_directory(config + "/veltra/veltra.ini"));
    std::ofstream(dir.Path("file")) << "";
    Environment blocked("XDG_CONFIG_HOME", dir.Path("file").c_str());
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "A", "2"));
    Environment none("XDG_CONFIG_HOME", nullptr), noHome("HOME", "");
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Veltra", "A", "2"));
    EXPECT_EQ(Query("A"), "none");
}

}  // namespace
