// The files the platform writes whole: a replacement is seen under its name only once whole and synced,
// and replaces the old file's contents, not its mode, owner, links or folder's rules; a private file is the
// process's own; anything not finished leaves no trace, and the first failure is the one told.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/prf/FileReplacement.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

using platform::FileReplacement;
using platform::PrivateFile;
using platform::ReplaceFile;
using support::ScratchDir;
using support::Slurp;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

mode_t ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

void Put(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::trunc) << text;
    ::chmod(path.c_str(), mode);
}

TEST(FileReplacement, ANewFileIsSeenOnlyWholeWithTheModeTheUmaskGives) {
    for (const mode_t umask : {022, 027, 077}) {
        SCOPED_TRACE(umask);
        ScratchDir dir("replacement");
        const std::string target = dir.Path("plot.pdf");
        const mode_t saved = ::umask(umask);
        {
            FileReplacement file;
            ASSERT_TRUE(file.Begin(target));
            EXPECT_TRUE(file.Write("half ", 5));
            // Until it is committed, the target is not there and the contents have a name of their own.
            ASSERT_EQ(dir.Names().size(), 1u);
            EXPECT_EQ(dir.Names()[0].rfind(".veltra-", 0), 0u);
            EXPECT_TRUE(file.Write("and whole", 9));
            EXPECT_TRUE(file.Commit());
            EXPECT_EQ(file.Error(), 0);
            EXPECT_FALSE(file.MayBeCut());
        }
        // The umask is read by no one and changed by no one.
        EXPECT_EQ(::umask(saved), umask);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"plot.pdf"});
        EXPECT_EQ(Slurp(target), "half and whole");
        EXPECT_EQ(ModeOf(target), 0666 & ~umask);
    }
}

// An old file keeps what it is; only its contents change. Each case makes its files in the folder, the
// target among them, and says what the folder holds afterwards.
TEST(FileReplacement, TheOldFileKeepsItsModeOwnerAndLinks) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        std::function<void(ScratchDir&)> make;
        const char* target;  // what is replaced
        const char* file;    // where the contents land
        mode_t mode;
        std::vector<std::string> names;
    } cases[] = {
        {"an owner-only file",
         [](ScratchDir& d) { Put(d.Path("plot.pdf"), "old", 0600); },
         "plot.pdf",
         "plot.pdf",
         0600,
         {"plot.pdf"}},
        {"a read-only file",
         [](ScratchDir& d) { Put(d.Path("plot.pdf"), "old", 0444); },
         "plot.pdf",
         "plot.pdf",
         0444,
         {"plot.pdf"}},
        {"a link beside its target",
         [](ScratchDir& d) {
             Put(d.Path("real.svg"), "old", 0640);
             ::symlink("real.svg", d.Path("link.svg").c_str());
         },
         "link.svg",
         "real.svg",
         0640,
         {"link.svg", "real.svg"}},
        {"a link to a link in another folder",
         [](ScratchDir& d) {
             std::filesystem::create_directory(d.Path("sub"));
             Put(d.Path("sub/real.png"), "old", 0604);
             ::symlink("real.png", d.Path("sub/inner.png").c_str());
             ::symlink(d.Path("sub/inner.png").c_str(), d.Path("outer.png").c_str());
         },
         "outer.png",
         "sub/real.png",
         0604,
         {"outer.png", "sub"}},
        {"a link whose target is not there yet",
         [](ScratchDir& d) { ::symlink("new.pdf", d.Path("dangling.pdf").c_str()); },
         "dangling.pdf",
         "new.pdf",
         0666 & ~022,
         {"dangling.pdf", "new.pdf"}},
    };
    const mode_t saved = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only root may write a read-only file; anyone else is refused (below).
        if (c.mode == 0444 && !root) continue;
        ScratchDir dir("replacement");
        c.make(dir);
        std::vector<std::string> links;
        for (const std::string& name : dir.Names())
            if (std::filesystem::is_symlink(dir.Path(name))) links.push_back(name);
        const auto replaced = ReplaceFile(dir.Path(c.target), "new contents");
        EXPECT_EQ(replaced.error, 0);
        EXPECT_FALSE(replaced.mayBeCut);
        EXPECT_EQ(Slurp(dir.Path(c.file)), "new contents");
        EXPECT_EQ(Slurp(dir.Path(c.target)), "new contents");
        EXPECT_EQ(ModeOf(dir.Path(c.file)), c.mode);
        for (const std::string& link : links)
            EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(link))) << link;
        EXPECT_EQ(dir.Names(), c.names);
    }
    ::umask(saved);

    // A file of another user's, replaced by root: the owner and group stay.
    if (!root) GTEST_SKIP() << "giving a file another owner needs root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ScratchDir dir("replacement");
    Put(dir.Path("theirs.pdf"), "old", 0640);
    ASSERT_EQ(::chown(dir.Path("theirs.pdf").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(ReplaceFile(dir.Path("theirs.pdf"), "new").error, 0);
    EXPECT_EQ(StatOf(dir.Path("theirs.pdf")).st_uid, nobody->pw_uid);
    EXPECT_EQ(StatOf(dir.Path("theirs.pdf")).st_gid, nobody->pw_gid);
    EXPECT_EQ(ModeOf(dir.Path("theirs.pdf")), 0640u);
    EXPECT_EQ(Slurp(dir.Path("theirs.pdf")), "new");
}

// A link is followed only where writing through it would reach a file: a link to a device or FIFO is
// itself replaced (the device untouched), and another user's link in a sticky folder anyone may write
// (/tmp) is not followed, as the kernel's protected_symlinks would not. The device is the test's own, made
// in its folder: a fault here must not reach the machine's.
TEST(FileReplacement, LinksAreFollowedOnlyToFiles) {
    ScratchDir dir("replacement");
    std::vector<std::string> names = {"fifo.svg"};
    ::mkfifo(dir.Path("fifo").c_str(), 0644);
    ::symlink("fifo", dir.Path("fifo.svg").c_str());
    const bool device = ::mknod(dir.Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    if (device) {
        ::symlink(dir.Path("null").c_str(), dir.Path("null.pdf").c_str());
        names.push_back("null.pdf");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReplaceFile(dir.Path(name), "new").error, 0);
        EXPECT_FALSE(std::filesystem::is_symlink(dir.Path(name)));
        EXPECT_EQ(Slurp(dir.Path(name)), "new");
    }
    if (device) {
        EXPECT_TRUE(std::filesystem::is_character_file(dir.Path("null")));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path("fifo")));

    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "a link of another user's needs root to make";
    // In a sticky folder anyone may write: links of nobody's (planted) and of the process's own, to a file
    // and to a folder of the process's, and a link of the process's elsewhere that leads through one.
    ScratchDir shared("replacement"), own("replacement");
    ::chmod(shared.Path().c_str(), 01777);
    Put(shared.Path("mine.pdf"), "old", 0644);
    std::filesystem::create_directory(own.Path("sub"));
    Put(own.Path("sub/plot.pdf"), "old", 0644);
    const auto link = [&](const std::string& target, const std::string& name, bool planted) {
        ::symlink(target.c_str(), name.c_str());
        if (planted) {
            ASSERT_EQ(::lchown(name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
    };
    link(shared.Path("mine.pdf"), shared.Path("planted.pdf"), true);
    link(own.Path("sub"), shared.Path("planted-folder"), true);
    link(own.Path("sub"), shared.Path("own-folder"), false);
    link(shared.Path("planted-folder/plot.pdf"), own.Path("through.pdf"), false);
    link("../" + std::filesystem::path(shared.Path()).parent_path().filename().string() + "/planted-folder",
         own.Path("relative"), false);
    const struct {
        std::string target, file;  // what is replaced, and the file the contents would reach
        bool refused;
    } cases[] = {
        {shared.Path("planted.pdf"), shared.Path("mine.pdf"), true},
        {shared.Path("planted-folder/plot.pdf"), own.Path("sub/plot.pdf"), true},
        {shared.Path("planted-folder/../sub/plot.pdf"), own.Path("sub/plot.pdf"), true},
        {own.Path("through.pdf"), own.Path("sub/plot.pdf"), true},
        {own.Path("relative/plot.pdf"), own.Path("sub/plot.pdf"), true},
        {shared.Path("own-folder/plot.pdf"), own.Path("sub/plot.pdf"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Put(c.file, "old", 0644);
        EXPECT_EQ(ReplaceFile(c.target, "new").error, c.refused ? EACCES : 0);
        EXPECT_EQ(Slurp(c.file), c.refused ? "old" : "new");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(shared.Path("planted.pdf")));
    EXPECT_EQ(own.Names(), (std::vector<std::string>{"relative", "sub", "through.pdf"}));
}

// Runs body as the user nobody in a child process and returns its exit code, or -1 when the process cannot
// become nobody (it is not root).
int AsNobody(const std::function<int()>& body) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A folder the user cannot write, holding a file the user may write: the file is written in place, and a
// write that fails on the way says the old file may be cut.
TEST(FileReplacement, AFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
    ScratchDir dir("replacement");
    // The scratch folder is root's and 0755: nobody may write in it, not create.
    ::chmod(dir.Path().c_str(), 0755);
    Put(dir.Path("theirs.pdf"), "old contents", 0644);
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "switching to the user nobody needs root";
    ASSERT_EQ(::chown(dir.Path("theirs.pdf").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const ino_t inode = StatOf(dir.Path("theirs.pdf")).st_ino;
    const std::string target = dir.Path("theirs.pdf"), missing = dir.Path("new.pdf");
    // 0: saved; 1: not saved; 2: refused, but said wrongly.
    EXPECT_EQ(AsNobody([&] {
                  const auto replaced = ReplaceFile(target, "new");
                  return replaced.error == 0 && !replaced.mayBeCut ? 0 : 1;
              }),
              0);
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(StatOf(target).st_ino, inode);
    EXPECT_EQ(StatOf(target).st_uid, nobody->pw_uid);
    // A new file there is refused as before, and nothing is cut.
    EXPECT_EQ(AsNobody([&] {
                  const auto replaced = ReplaceFile(missing, "new");
                  return replaced.error == EACCES && !replaced.mayBeCut ? 0 : 2;
              }),
              0);
    // A write cut short on the way (the file size limit): the failure, and that the old file may be cut.
    EXPECT_EQ(AsNobody([&] {
                  ::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{5, 5};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  const auto replaced = ReplaceFile(target, "longer than five");
                  return replaced.error == EFBIG && replaced.mayBeCut ? 0 : 2;
              }),
              0);
    EXPECT_EQ(Slurp(target), "longe");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"theirs.pdf"});

    // A folder made immutable takes no new file even from root; its files may still be written.
    ScratchDir frozen("replacement");
    Put(frozen.Path("plot.svg"), "old", 0644);
    if (!support::Run({"chattr", "+i", frozen.Path()}).Ok())
        GTEST_SKIP() << "the file system here has no immutable folders";
    const auto replaced = ReplaceFile(frozen.Path("plot.svg"), "new");
    support::Run({"chattr", "-i", frozen.Path()});
    EXPECT_EQ(replaced.error, 0);
    EXPECT_EQ(Slurp(frozen.Path("plot.svg")), "new");
    EXPECT_EQ(frozen.Names(), std::vector<std::string>{"plot.svg"});
}

TEST(FileReplacement, WhatIsNotFinishedLeavesNothingAndTheFirstFailureIsTold) {
    ScratchDir dir("replacement");
    {
        // Made with a suffix, written, closed, then dropped: the print file after its upload.
        PrivateFile file;
        ASSERT_TRUE(file.Make(dir.Path(), "veltra-", ".pdf"));
        EXPECT_EQ(file.Path().substr(file.Path().size() - 4), ".pdf");
        EXPECT_EQ(file.Path().rfind(dir.Path("veltra-"), 0), 0u);
        EXPECT_EQ(ModeOf(file.Path()), 0600u);
        EXPECT_TRUE(file.Write("%PDF", 4));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(Slurp(file.Path()), "%PDF");
    }
    EXPECT_TRUE(dir.Names().empty());
    {
        // A folder that is not there: nothing made, and why.
        PrivateFile file;
        EXPECT_FALSE(file.Make(dir.Path("missing"), "veltra-"));
        EXPECT_EQ(file.Error(), ENOENT);
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_EQ(file.Error(), ENOENT);
        FileReplacement replacement;
        EXPECT_FALSE(replacement.Begin(dir.Path("missing/plot.pdf")));
        EXPECT_EQ(replacement.Error(), ENOENT);
        EXPECT_EQ(ReplaceFile(dir.Path("missing/plot.pdf"), "x").error, ENOENT);
    }
    {
        // Begun, written, never committed: the old file stays as it was.
        Put(dir.Path("kept.svg"), "old", 0644);
        FileReplacement file;
        ASSERT_TRUE(file.Begin(dir.Path("kept.svg")));
        EXPECT_TRUE(file.Write("new", 3));
    }
    EXPECT_EQ(Slurp(dir.Path("kept.svg")), "old");
    std::filesystem::create_directory(dir.Path("folder.png"));
    {
        // A target that cannot be had: the failure stands over what follows it.
        FileReplacement file;
        ASSERT_TRUE(file.Begin(dir.Path("folder.png")));
        EXPECT_TRUE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.Error(), EISDIR);
        file.Fail(EIO);
        EXPECT_FALSE(file.Write("y", 1));
        EXPECT_EQ(file.Error(), EISDIR);
        EXPECT_FALSE(file.MayBeCut());
    }
    {
        // Links that never end in a file.
        ::symlink("loop-b", dir.Path("loop-a").c_str());
        ::symlink("loop-a", dir.Path("loop-b").c_str());
        EXPECT_EQ(ReplaceFile(dir.Path("loop-a"), "x").error, ELOOP);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.png", "kept.svg", "loop-a", "loop-b"}));
}

// Everything a file is besides its contents, as far as a replacement must keep it.
struct FileFacts {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    std::map<std::string, std::string> attributes;  // every extended attribute (an ACL is one), by name

    static FileFacts Of(const std::string& path) {
        const struct stat st = StatOf(path);
        FileFacts facts{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_nlink, {}};
        std::string names(4096, '\0');
        const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
        for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
            const std::string name = names.c_str() + at;
            std::string value(4096, '\0');
            const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
            facts.attributes[name] = value.substr(0, got < 0 ? 0 : static_cast<std::size_t>(got));
            at += name.size() + 1;
        }
        return facts;
    }
    bool operator==(const FileFacts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileFacts& f) {
    out << "uid " << f.uid << " gid " << f.gid << " mode " << std::oct << f.mode << std::dec << " links "
        << f.links << " attributes";
    for (const auto& [name, value] : f.attributes) out << " " << name << "(" << value.size() << " bytes)";
    return out;
}

// A file with an ACL, another user's file, a file of two names, a file with an attribute of the user's:
// replaced by root and by nobody, each keeps all it was (and, where a new file could not be all of it,
// is written in place), its every name gives the new contents, and nothing else is left in the folder.
TEST(FileReplacement, AFileKeepsItsAclOwnerAttributesAndEveryName) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "files of other users and a switch to nobody need root";
    ASSERT_TRUE(support::Run({"setfacl", "--version"}).Ok()) << "setfacl (the acl package) is needed";
    const uid_t other = 1000;  // a user the test does not run as, nor nobody
    const struct {
        const char* what;
        std::function<void(const std::string& file, const std::string& folder)> make;
        std::vector<std::string> names;  // the folder's after the replacement
        bool inPlaceAsNobody;            // nobody cannot make a new file all the old one was
    } cases[] = {
        {"an ACL that lets nobody write a file of root's",
         [](const std::string& file, const std::string&) {
             Put(file, "old", 0640);
             ASSERT_TRUE(support::Run({"setfacl", "-m", "u:nobody:rw", file}).Ok());
         },
         {"plot.pdf"},
         true},
        {"a file of another user's that anyone may write",
         [&](const std::string& file, const std::string&) {
             Put(file, "old", 0666);
             ASSERT_EQ(::chown(file.c_str(), other, other), 0);
         },
         {"plot.pdf"},
         true},
        {"a file of two names",
         [&](const std::string& file, const std::string& folder) {
             Put(file, "old", 0664);
             ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
             ASSERT_EQ(::link(file.c_str(), (folder + "/other.pdf").c_str()), 0);
         },
         {"other.pdf", "plot.pdf"},
         true},
        {"a file of nobody's with an attribute and an ACL of its own",
         [&](const std::string& file, const std::string&) {
             Put(file, "old", 0604);
             ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
             ASSERT_EQ(::setxattr(file.c_str(), "user.veltra-test", "kept", 4, 0), 0);
             ASSERT_TRUE(support::Run({"setfacl", "-m", "u:root:r,g:root:r", file}).Ok());
         },
         {"plot.pdf"},
         false},
    };
    for (const bool asNobody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (asNobody ? ", as nobody" : ", as root"));
            ScratchDir dir("replacement");
            // nobody's folder, where nobody may make files.
            ASSERT_EQ(::chown(dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            ::chmod(dir.Path().c_str(), 0755);
            const std::string file = dir.Path("plot.pdf");
            c.make(file, dir.Path());
            const FileFacts before = FileFacts::Of(file);
            ASSERT_FALSE(before.attributes.empty() && c.names.size() == 1 && before.uid != other);
            const ino_t inode = StatOf(file).st_ino;
            if (asNobody) {
                const int code = AsNobody([&] {
                    if (::access(file.c_str(), W_OK) != 0) return 3;  // the scratch folder is out of reach
                    FileReplacement replacement;
                    const bool done =
                        replacement.Begin(file) && replacement.Write("new", 3) && replacement.Commit();
                    return !done ? 1 : (replacement.WrittenInPlace() != FileReplacement::InPlace::No) ? 4 : 0;
                });
                if (code == 3) GTEST_SKIP() << "nobody cannot reach " << dir.Path();
                EXPECT_EQ(code, c.inPlaceAsNobody ? 4 : 0);
            } else {
                const auto replaced = ReplaceFile(file, "new");
                EXPECT_EQ(replaced.error, 0) << std::strerror(replaced.error);
            }
            EXPECT_EQ(FileFacts::Of(file), before);
            if (asNobody && c.inPlaceAsNobody) {
                EXPECT_EQ(StatOf(file).st_ino, inode);
            }
            for (const std::string& name : c.names) EXPECT_EQ(Slurp(dir.Path(name)), "new") << name;
            EXPECT_EQ(dir.Names(), c.names);
        }
    }
}

// A file its user may not write (mode 0444, the user not root) is refused, even where the folder would take
// a new file: it stays as it was, and nothing is left beside it.
TEST(FileReplacement, AFileTheUserMayNotWriteIsRefused) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "a switch to nobody needs root";
    ScratchDir dir("replacement");
    ASSERT_EQ(::chown(dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ::chmod(dir.Path().c_str(), 0755);
    const std::string file = dir.Path("plot.pdf");
    Put(file, "old", 0444);
    ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // 0: refused as read-only; 1: replaced; 2: refused, but said otherwise; 3: out of reach.
    const int code = AsNobody([&] {
        if (::access(dir.Path().c_str(), W_OK) != 0) return 3;
        FileReplacement replacement;
        if (replacement.Begin(file) && replacement.Write("new", 3) && replacement.Commit()) return 1;
        return replacement.ReadOnly() && replacement.Error() == EACCES && !replacement.MayBeCut() ? 0 : 2;
    });
    if (code == 3) GTEST_SKIP() << "nobody cannot reach " << dir.Path();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"plot.pdf"});
}

// A stop by SIGTERM, SIGINT or SIGHUP while a replacement and a private file are being written removes
// both, leaves the old file as it was and ends the process by that signal; a stop signal that the process
// was started with ignored stays ignored.
TEST(FileReplacement, AStopRemovesTheFilesBeingWritten) {
    const struct {
        int signal;
        bool ignored;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
        ScratchDir dir("replacement");
        Put(dir.Path("plot.pdf"), "old", 0644);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (c.ignored) ::signal(c.signal, SIG_IGN);
            int code = 0;
            {
                FileReplacement replacement;
                PrivateFile print;
                if (!replacement.Begin(dir.Path("plot.pdf")) || !replacement.Write("new", 3) ||
                    !print.Make(dir.Path(), "print-", ".pdf") || !print.Write("%PDF", 4) ||
                    dir.Names().size() != 3)
                    ::_exit(10);
                ::raise(c.signal);
                // Still running (the signal ignored): the files are there until they go.
                if (dir.Names().size() != 3) code = 11;
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        }
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"plot.pdf"});
        EXPECT_EQ(Slurp(dir.Path("plot.pdf")), "old");
    }
}

// A full name as long as the system takes, whose own name is short: a longer name beside it would not be
// taken.
TEST(FileReplacement, ATargetOfTheLongestPathIsReplaced) {
    ScratchDir dir("replacement");
    const std::string name = "plot.pdf";
    std::string folder = dir.Path();
    folder.pop_back();  // its trailing slash
    const std::size_t want = 4095 - 1 - name.size();
    while (folder.size() < want) {
        const std::size_t part = std::min<std::size_t>(200, want - folder.size() - 1);
        folder.push_back('/');
        folder.append(part, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(folder)) << folder.size();
    }
    const std::string target = folder + "/" + name;
    ASSERT_EQ(target.size(), 4095u);
    const auto replaced = ReplaceFile(target, "whole");
    EXPECT_EQ(replaced.error, 0) << std::strerror(replaced.error);
    EXPECT_EQ(Slurp(target), "whole");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{name});
}

}  // namespace
